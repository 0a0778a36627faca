#pragma once
// The operations of WebReportRpc that the engine runs on the RPC server's threads: logins and
// logouts of browsers, the site look-up and the ping. The report forms are in web_pages.h.

#include <cstdint>
#include <string>

#include "include/web_rpc/web_report_rpc.h"

namespace engine {

// A client already logged in gets the login page (its password is not examined); otherwise the
// password's digest is checked, and a good one logs the client in and answers the form `cmd_id`
// (1 for a CmdID outside 1-27); a wrong one answers the login page.
std::int32_t WebLogin(const std::string& client_id, const std::string& password,
                      web_rpc::Page& page, std::int32_t cmd_id);
// Logs the client out (when it was in) and answers the login page of CmdID 1.
std::int32_t WebLogout(const std::string& client_id, web_rpc::Page& page);
// 0 for an empty text; the node of a dotted address, or the remote site of a host name, as the
// identity tables know it, never making one; 0 when there is none.
std::int32_t WebLookupSite(const std::string& site);
std::int32_t WebPing(const std::string& text);

}  // namespace engine
