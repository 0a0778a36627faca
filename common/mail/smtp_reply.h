#pragma once
// The code of an SMTP server's reply, as every sender of mail reads it.

#include <string_view>

namespace mail {

// The code of a reply's last line: continued lines ("xyz-...") are skipped; 0 while the last line
// has not arrived whole (no line feed yet); -1 when a complete last line does not begin with three
// digits, a reply that no state accepts.
int ReplyCode(std::string_view text);

}  // namespace mail
