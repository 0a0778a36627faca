#pragma once
// What vtlweb serves and where it listens. Started by the engine it has no arguments: its current
// directory is the web server's directory (ApachePath), whose htdocs folder is the document root,
// and the port is [VTLDATA] Port of vtldata.ini in the program directory (80 when it is not set).
// For tests and hand runs, --port, --listen and --root override port, address and root.

#include <string>
#include <vector>

#include "platform/isapi/web_server.h"

namespace platform::isapi {

inline constexpr std::uint16_t kDefaultPort = 80;
inline constexpr char kDocumentRootFolder[] = "htdocs";

// [VTLDATA] Port of vtldata.ini in the program directory the registry names; kDefaultPort when
// the registry, the file or the key is missing, or the value is not a port number.
std::uint16_t ConfiguredPort();

// Fills `options` from the arguments (after the program's name) over the defaults above: the
// root is htdocs in the current directory. false with `error` set for an unknown argument, a
// missing value or a port that is not a number from 0 to 65535.
bool ReadServerOptions(const std::vector<std::string>& arguments, WebServerOptions* options,
                       std::string* error);

}  // namespace platform::isapi
