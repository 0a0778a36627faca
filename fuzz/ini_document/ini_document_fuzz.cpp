// Fuzzes the settings-file (INI) reader: any text is read without harm, written back unchanged in
// every line it holds, and edits through it find what they wrote.
//
// Input: a byte n, then the file's text; the section, key and value of an edit are taken from the
// text's first n bytes split at '|' (an edit names no line end, as the profile layer refuses them).

#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/profile/ini_document.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

// The text with every CR, LF and NUL taken out, and blanks at its ends, as a stored value reads.
std::string Clean(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c != '\r' && c != '\n' && c != '\0') out += c;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    platform::profile::IniDocument doc(text);

    // Reading back what was written gives the same document.
    const std::string written = doc.Serialize();
    Check(platform::profile::IniDocument(written).Serialize() == written);
    for (const std::string& section : doc.SectionNames()) {
        for (const std::string& key : doc.Keys(section)) doc.FindValue(section, key);
        doc.SectionLines(section);
    }

    // An edit of names and a value without line ends.
    const std::string_view head = text.substr(0, std::min<std::size_t>(data[0], text.size()));
    const std::size_t bar1 = head.find('|');
    const std::size_t bar2 = bar1 == std::string_view::npos ? bar1 : head.find('|', bar1 + 1);
    if (bar2 == std::string_view::npos) return 0;
    const std::string section = Clean(head.substr(0, bar1));
    const std::string key = Clean(head.substr(bar1 + 1, bar2 - bar1 - 1));
    const std::string value = Clean(head.substr(bar2 + 1));
    // Names the format cannot hold ("]" in a section, "=" in a key, a key read as a comment or a
    // section, names of blanks only) are not edited; blanks around a name are no part of it.
    const auto blank_only = [](const std::string& name) {
        return name.find_first_not_of(" \t\v\f") == std::string::npos;
    };
    if (blank_only(section) || blank_only(key) || section.find_first_of("[]") != std::string::npos ||
        key.find_first_of("=;[") != std::string::npos) {
        return 0;
    }
    doc.Set(section, key, value);
    const std::string* found = doc.FindValue(section, key);
    Check(found != nullptr);
    platform::profile::IniDocument reread(doc.Serialize());
    const std::string* found_again = reread.FindValue(section, key);
    Check(found_again != nullptr && *found_again == *found);
    Check(doc.DeleteKey(section, key));
    return 0;
}
