#pragma once
// The web reports' page files pass from the engine to the web server, which runs under an
// account of its own: vtlweb gives up root for the account [VTLDATA] WebServerUser names
// ("nobody" by default). The engine writes each page in its private temporary directory and,
// as it answers the call, moves the page into the page folder tmp/web/, which belongs to that
// account: the web extension reads the page there and deletes it, and reaches nothing else of
// the engine's. The engine never opens a file in that folder, it only renames its own files
// into it, so nothing the account puts there can turn an engine's write elsewhere.
//
// Only an engine that runs as root hands anything to another account; otherwise the page
// folder is its own and the web server runs as the engine does.

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>

#include "include/web_rpc/web_report_rpc.h"

namespace engine {

struct WebServerAccount {
    std::string name;
    uid_t uid = 0;
    gid_t gid = 0;
};

// The account [VTLDATA] WebServerUser names; none when the system has no such account.
std::optional<WebServerAccount> LookUpWebServerAccount();

// The RPC server's start, once its endpoint is made: gives the account (when the engine runs as
// root and the account is not root) the endpoint's socket file, search through run/ and tmp/,
// and the page folder; otherwise makes the page folder the engine's own. Logs what the account
// still cannot reach. The account to admit as a caller besides the engine's own user and root,
// when there is one.
std::optional<uid_t> StartWebPageHandover(const std::string& endpoint_file);

// Hands the page file a call answered (result 2, a file of the engine's temporary directory)
// over into the page folder and names it there in `page`: the result, or 0 with the page file
// gone when it could not be handed over. Other results and paths pass unchanged.
std::int32_t HandPageOver(std::int32_t result, web_rpc::Page& page);

}  // namespace engine
