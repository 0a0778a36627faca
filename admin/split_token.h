#pragma once
// Taking a list apart one entry at a time.

#include <string>

namespace admin {

// The part of `text` before the first `separator`; `text` keeps what follows that separator.
// Without a separator the whole text is returned and `text` is emptied.
std::string SplitToken(std::string& text, char separator);

}  // namespace admin
