#include "admin/split_token.h"

namespace admin {

std::string SplitToken(std::string& text, char separator) {
    const size_t at = text.find(separator);
    if (at == std::string::npos) {
        std::string whole = std::move(text);
        text.clear();
        return whole;
    }
    std::string token = text.substr(0, at);
    text.erase(0, at + 1);
    return token;
}

}  // namespace admin
