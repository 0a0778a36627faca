#pragma once
// The response header lines a request collects: header name to value, ordered by names compared
// without regard to letter case, so "Content-Type" and "content-type" are one key. The client
// inserts with emplace, which keeps the first value of a name.

#include <map>
#include <string>
#include <string_view>

namespace rating {

// "Less than" over names with ASCII letters folded to lower case (bytes from 0x80 compare as
// they are). Transparent, so a map is searched with a string_view.
struct HeaderNameLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
};

using HeaderMap = std::map<std::string, std::string, HeaderNameLess>;

// Whether `text` begins with `prefix`, ASCII letters compared without case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix);

}  // namespace rating
