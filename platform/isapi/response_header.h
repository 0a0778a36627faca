#pragma once
// The status and header text a web extension sends before its data, read into what vtlweb puts
// on the wire. The server frames the response itself (length, transfer coding, connection), so
// the extension's lines for those are dropped; a header it cannot send as given is refused whole,
// so that no text of the extension ever becomes a header line of its own choosing.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::isapi {

struct ResponseHead {
    unsigned status_code = 200;
    std::vector<std::pair<std::string, std::string>> headers;  // name, value; in order
    std::string body_start;  // what followed the header's empty line
};

// `status` as "302 Found" or "404" (empty: 200), `header` as lines ended by CR LF (or LF) up to
// an empty line. None when the status does not begin with a code from 100 to 599, or a line is
// not "name: value" with a name of token characters and a value without control characters.
std::optional<ResponseHead> ParseResponseHeader(std::string_view status, std::string_view header);

}  // namespace platform::isapi
