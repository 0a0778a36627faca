#include "engine/services/reply_stream.h"

#include <algorithm>
#include <cstdio>

#include "engine/services/console_connection.h"

namespace engine {

bool ReplyStream::Flush() {
    if (failed_) return false;
    if (size_ == 0) return true;
    if (!SendFrame(connection_, std::span<const std::uint8_t>(data_.data(), size_), false)) {
        failed_ = true;
        return false;
    }
    size_ = 0;
    return true;
}

bool ReplyStream::Reserve(std::size_t needed) {
    if (failed_) return false;
    return Left() >= needed || Flush();
}

bool ReplyStream::Put(std::span<const std::uint8_t> item) {
    if (failed_ || item.size() > data_.size()) return false;
    if (item.size() > Left() && !Flush()) return false;
    std::copy(item.begin(), item.end(), data_.begin() + static_cast<std::ptrdiff_t>(size_));
    size_ += item.size();
    return true;
}

bool ReplyStream::Put(std::string_view item) {
    return Put(std::span(reinterpret_cast<const std::uint8_t*>(item.data()), item.size()));
}

bool ReplyStream::PutText(std::string_view text) {
    std::string with_nul(text);
    with_nul.push_back('\0');
    return Put(std::string_view(with_nul));
}

bool ReplyStream::Finish() {
    if (failed_) return false;
    if (!SendFrame(connection_, std::span<const std::uint8_t>(data_.data(), size_), true)) {
        failed_ = true;
        return false;
    }
    size_ = 0;
    return true;
}

std::string HexItem(std::uint32_t value, char end) {
    char text[12];
    const int length = std::snprintf(text, sizeof text, "%X%c", value, end);
    return std::string(text, static_cast<std::size_t>(length));
}

}  // namespace engine
