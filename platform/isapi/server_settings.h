#pragma once
// What vtlweb serves, where it listens and as whom it runs. Started by the engine it has no
// arguments: its current directory is the web server's directory (ApachePath), whose htdocs
// folder is the document root, the port is [VTLDATA] Port of vtldata.ini in the program directory
// (80 when it is not set), and once it listens it runs as the account [VTLDATA] WebServerUser
// names ("nobody" when it is not set). For tests and hand runs, --port, --listen, --root and
// --user override port, address, root and account.

#include <string>
#include <vector>

#include "platform/isapi/web_server.h"

namespace platform::isapi {

inline constexpr std::uint16_t kDefaultPort = 80;
inline constexpr char kDocumentRootFolder[] = "htdocs";
// The engine reads the same key to know whom its RPC interface admits.
inline constexpr char kWebServerUserKey[] = "WebServerUser";
inline constexpr char kDefaultWebServerUser[] = "nobody";

// [VTLDATA] Port of vtldata.ini in the program directory the registry names; kDefaultPort when
// the registry, the file or the key is missing, or the value is not a port number.
std::uint16_t ConfiguredPort();
// [VTLDATA] WebServerUser of the same file; kDefaultWebServerUser when it is missing or empty.
std::string ConfiguredUser();

// Fills `options` from the arguments (after the program's name) over the defaults above: the
// root is htdocs in the current directory. false with `error` set for an unknown argument, a
// missing value or a port that is not a number from 0 to 65535.
bool ReadServerOptions(const std::vector<std::string>& arguments, WebServerOptions* options,
                       std::string* error);

}  // namespace platform::isapi
