#include "rating/keywords/host_names.h"

#include <algorithm>
#include <cstring>

#include "platform/fs/path.h"

namespace rating {
namespace {

constexpr char kHostDelimiters[] = " ,;:/?!\\'*()[]{}<>#\n\r\"";

}  // namespace

int NormalizeHostName(std::string* host, int strip) {
    host->resize(std::min(host->size(), host->find_first_of(kHostDelimiters)));
    if (std::count(host->begin(), host->end(), '.') < 2) return 0;
    if (strip == 0) return 0;
    if (host->size() >= 4 && platform::fs::EqualsIgnoreCase(std::string_view(*host).substr(0, 4), "www.")) {
        host->erase(0, 4);
        return 1;
    }
    if (host->size() >= 2 && platform::fs::EqualsIgnoreCase(std::string_view(*host).substr(0, 2), "ww")) {
        std::size_t prefix = 2;
        while (prefix < host->size() && std::strchr("w1234567890.-", (*host)[prefix]) != nullptr &&
               (*host)[prefix] != '\0') {
            ++prefix;
        }
        if (prefix >= 3 && prefix <= 5) {
            host->erase(0, prefix);
            return 1;
        }
    }
    return 0;
}

int StripFirstLabel(std::string* host) {
    const std::size_t dot = host->find('.');
    if (dot == std::string::npos) return 0;
    host->erase(0, dot + 1);
    return 1;
}

}  // namespace rating
