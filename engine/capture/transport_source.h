#pragma once
// The Windows 95 family's capture source: the transport library libVtlTrnsp.so, loaded by name
// from beside the running program (the installation, never the program directory), opened with
// `OrbInit`, read with `OrbRead`, written with `OrbWrite` and closed with `OrbDeinit`.

#include <string>

#include "engine/capture/capture_channel.h"
#include "drivers/win95/orb_exports.h"

namespace engine {

// Loads the library and opens it. Reports message 20 when the library, its `OrbInit` or its
// `OrbDeinit` is missing, 31 with the status's text when `OrbInit` fails with a status 0-9, 30
// for any other status. The address and mask texts the library gave (also when it failed) make
// the local address, and together the network the transport reported. On success the channel
// reads, writes and closes through the library; the close unloads it. Without capture it is
// unloaded at once. Whether capture runs.
bool OpenTransport(CaptureChannel& channel, const std::string& library_name = transport::kTransportLibraryName);

}  // namespace engine
