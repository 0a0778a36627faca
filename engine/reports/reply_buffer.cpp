#include "engine/reports/reply_buffer.h"

#include <charconv>
#include <cstring>

#include "engine/services/console_connection.h"

namespace engine {

bool ReplyBuffer::Add(std::string_view item, size_t threshold) {
    if (!empty() && (left() <= threshold || item.size() > left())) {
        if (!Send()) return false;
    }
    // An item longer than a frame cannot occur: items are a name with a few numbers at most.
    const size_t length = std::min(item.size(), left());
    std::memcpy(bytes_.data() + used_, item.data(), length);
    used_ += length;
    return true;
}

void ReplyBuffer::EndLine() {
    if (used_ != 0) bytes_[used_ - 1] = '\n';
}

bool ReplyBuffer::Send(bool close) {
    if (empty() && !close) return true;
    const std::string_view data = text();
    used_ = 0;
    return SendFrame(connection_, data, close);
}

ItemText& ItemText::Hex(uint64_t value, char separator) {
    char* const end = bytes_.data() + bytes_.size();
    const auto result = std::to_chars(bytes_.data() + used_, end, value, 16);
    char* p = result.ptr;
    for (char* c = bytes_.data() + used_; c != p; ++c) {
        if (*c >= 'a' && *c <= 'f') *c = static_cast<char>(*c - 'a' + 'A');
    }
    used_ = static_cast<size_t>(p - bytes_.data());
    return Char(separator);
}

ItemText& ItemText::Cost(double value, char separator) {
    char* const end = bytes_.data() + bytes_.size();
    const auto result =
        std::to_chars(bytes_.data() + used_, end, value, std::chars_format::general, 6);
    used_ = static_cast<size_t>(result.ptr - bytes_.data());
    return Char(separator);
}

ItemText& ItemText::Text(std::string_view text) {
    const size_t length = std::min(text.size(), bytes_.size() - used_);
    std::memcpy(bytes_.data() + used_, text.data(), length);
    used_ += length;
    return *this;
}

ItemText& ItemText::Char(char c) {
    if (used_ < bytes_.size()) bytes_[used_++] = c;
    return *this;
}

}  // namespace engine
