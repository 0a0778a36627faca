#include "engine/services/request_frames.h"

#include <cstdlib>
#include <cstring>

#include "engine/services/console_connection.h"
#include "include/console/console_request.h"
#include "include/console/next_token.h"

namespace engine {

std::uint32_t HexTokenValue(const char* token) {
    return static_cast<std::uint32_t>(std::strtoul(token, nullptr, 16));
}

RequestFrames::RequestFrames(ConsoleConnection& connection, std::span<std::uint8_t> first,
                             std::uint16_t code, bool acknowledge)
    : connection_(connection),
      code_(code),
      acknowledge_(acknowledge),
      cursor_(reinterpret_cast<char*>(first.data())),
      left_(first.size()) {}

int RequestFrames::NeedData() {
    if (left_ != 0) return 0;
    std::span<std::uint8_t> data;
    if (const int error = ReadContinuationFrame(connection_, buffer_, code_, &data, acknowledge_);
        error != 0) {
        return error;
    }
    cursor_ = reinterpret_cast<char*>(data.data());
    left_ = data.size();
    return 0;
}

int RequestFrames::Take(std::size_t count, const std::uint8_t** bytes) {
    if (left_ < count) return console::kRequestMalformed;
    *bytes = reinterpret_cast<const std::uint8_t*>(cursor_);
    cursor_ += count;
    left_ -= count;
    return 0;
}

int RequestFrames::Text(std::size_t limit, std::string* text) {
    const std::size_t room = left_ < limit ? left_ : limit;
    const void* nul = std::memchr(cursor_, '\0', room);
    if (nul == nullptr) return console::kRequestMalformed;
    const std::size_t length = static_cast<std::size_t>(static_cast<const char*>(nul) - cursor_);
    text->assign(cursor_, length);
    cursor_ += length + 1;
    left_ -= length + 1;
    return 0;
}

int RequestFrames::Token(std::uint32_t* value, bool same_frame) {
    if (!same_frame) {
        if (const int error = NeedData(); error != 0) return error;
    }
    char* token = nullptr;
    if (left_ == 0 || console::NextToken(&cursor_, &left_, &token) < 0) {
        return console::kRequestMalformed;
    }
    *value = HexTokenValue(token);
    return 0;
}

}  // namespace engine
