// Fuzzes the page scan: any page gives a text of a kind mark and at most 2045 characters, without
// line ends or tabs.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "rating/tagwell/page_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = rating::ScanPageText(std::string_view(reinterpret_cast<const char*>(data), size));
    if (text.empty()) return 0;
    if (text.size() < 2 || text.size() > 2 + rating::kMaxPageText || text[1] != '#') std::abort();
    if (text[0] != '1' && text[0] != '2' && text[0] != '3') std::abort();
    if (text.find_first_of("\r\n\t") != std::string::npos) std::abort();
    return 0;
}
