#pragma once
// The engine's temporary directory: tmp/ under the machine root, made at load and open to the
// engine's own user only (0700). Every temporary file of the engine's services (report pages,
// alert and report texts, chart images, downloads) is made there with CreateTempFile and its
// prefix. The system's shared temporary directory is never used: other users could read the
// reports or put files where the engine would serve them, and the web extension accepts page
// files from this directory only.

#include <string>

namespace engine {

// MachineRoot()/tmp.
std::string EngineTempDirectory();

// Makes the directory, or sets an existing one to 0700; false (logged) when no directory can be
// had there.
bool MakeEngineTempDirectory();

}  // namespace engine
