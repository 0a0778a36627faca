#pragma once
// The login page and the report forms of the web reports, filled into page files whose path goes
// into the out page of the call. Results are WebResult values: 2 a page file to send and
// delete, 0 no page.

#include <cstdint>
#include <string>

#include "include/web_rpc/web_report_rpc.h"

namespace engine {

inline constexpr std::int32_t kFirstWebForm = 1;
inline constexpr std::int32_t kLastWebForm = 27;
// The group of a login by the database password.
inline constexpr std::uint32_t kWebFullAccess = 0xFFFFFFFF;

// login.htm with " VALUE="<CmdID>"" after its first NAME="CmdID"; a CmdID outside 1-27 is 1.
// With `wrong_password`, kWrongPasswordLine goes after the template's kLoginMessageMarker (a
// template without the marker shows no line).
std::int32_t MakeLoginPage(std::int32_t cmd_id, web_rpc::Page& page, bool wrong_password = false);

inline constexpr char kLoginMessageMarker[] = "<!--Message-->";
inline constexpr char kWrongPasswordLine[] = "<P><B>The password was wrong.</B></P>";

// The report form `form` for a logged-in client, with the group list, the user list and the
// Since and Until values its form asks for; the login page for a client that is not logged in;
// 0 for a form outside 1-27.
std::int32_t WebReportForm(std::int32_t form, web_rpc::Page& page, const std::string& client_id);

}  // namespace engine
