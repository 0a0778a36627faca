#pragma once
// The system's texts reach the toolkit as UTF-8 (platform::strings converts code page 1252 at
// the edges that need it); these are the two conversions between them and wx's strings, shared by
// every window source of the layer.

#include <string>
#include <string_view>

#include <wx/string.h>

namespace platform::ui {

inline wxString FromUtf8(std::string_view text) { return wxString::FromUTF8(text.data(), text.size()); }
inline std::string ToUtf8(const wxString& text) { return std::string(text.utf8_str()); }

}  // namespace platform::ui
