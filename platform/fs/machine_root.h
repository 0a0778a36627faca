#pragma once
// Where per-machine state lives and where the programs are.
//
// The machine root ($VANTREL_ROOT, default /var/lib/vantrel) holds what the other platform kept
// per machine: the registry file and run/ (device, RPC and service endpoints). It is read anew at
// every call, so a test can point a process at its own root.
//
// Programs and shared libraries are found beside the running program, never in the program
// directory (the registry value "Program Directory"), which holds data only.

#include <string>
#include <string_view>

#include "platform/fs/error.h"

namespace platform::fs {

inline constexpr const char* kMachineRootVariable = "VANTREL_ROOT";
inline constexpr const char* kDefaultMachineRoot = "/var/lib/vantrel";

// $VANTREL_ROOT, or /var/lib/vantrel when it is unset or empty.
std::string MachineRoot();

// MachineRoot()/run: the endpoints of devices, RPC interfaces and services.
std::string RunDir();

// Makes run/, and the machine root before it, where they are missing: kRunFolderMode whatever
// the umask, since other accounts reach the endpoints there (each admits its own peers). Folders
// that exist are left as they are.
Error MakeRunDir();

// MachineRoot()/tmp: the engine's temporary files.
std::string TempDir();

// TempDir()/web: the page files the engine hands over to the web server's account, and the only
// place the web extension sends page files from.
std::string WebPageDir();

// The directory of the running program's executable (empty when it cannot be read).
std::string ExecutableDir();

// The path of `name` beside the running program, looked up without regard to case.
std::string BesideExecutable(std::string_view name);

}  // namespace platform::fs
