#include "engine/services/rating_update_reply.h"

#include <cstring>

namespace engine {
namespace {

uint32_t LoadLe32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

void StoreLe32(uint8_t* p, uint32_t value) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

std::array<uint8_t, kRatingUpdateRequestSize> EncodeRatingUpdateRequest(uint32_t last_update, uint32_t option) {
    std::array<uint8_t, kRatingUpdateRequestSize> request{};
    std::memcpy(request.data(), kRatingUpdateMagic, sizeof kRatingUpdateMagic);
    StoreLe32(request.data() + 16, kRatingUpdateRequestSize);
    StoreLe32(request.data() + 20, last_update);
    StoreLe32(request.data() + 24, option);
    return request;
}

size_t RatingReplyHeader::Wanted() const {
    if (failed_ || done_) return 0;
    if (length_ == 0) return 20 - static_cast<size_t>(received_);
    const uint64_t left = length_ - received_;
    return left > (1u << 20) ? (1u << 20) : static_cast<size_t>(left);
}

RatingReplyHeader::Step RatingReplyHeader::Add(std::span<const uint8_t> bytes) {
    if (failed_) return Step::kInvalid;
    if (done_) return Step::kDone;
    if (bytes.size() > Wanted()) {
        failed_ = true;
        return Step::kInvalid;
    }
    for (const uint8_t byte : bytes) {
        if (received_ < bytes_.size()) bytes_[static_cast<size_t>(received_)] = byte;
        ++received_;
    }
    if (received_ >= kRatingUpdateMagicSize &&
        std::memcmp(bytes_.data(), kRatingUpdateMagic, kRatingUpdateMagicSize) != 0) {
        bad_magic_ = true;
        failed_ = true;
        return Step::kInvalid;
    }
    if (length_ == 0 && received_ >= 20) {
        length_ = LoadLe32(bytes_.data() + 16);
        if (length_ < kRatingReplyShortestHeader) {
            failed_ = true;
            return Step::kInvalid;
        }
    }
    if (length_ == 0 || received_ < length_) return Step::kMore;

    // Fields beyond a short header read 0.
    const auto field = [&](size_t offset) -> uint32_t {
        return offset + 4 <= length_ ? LoadLe32(bytes_.data() + offset) : 0;
    };
    status_.result = field(20);
    status_.file_size = field(24);
    status_.next_update = field(28);
    status_.server_address = field(32);
    done_ = true;
    return Step::kDone;
}

bool IsRatingServerName(std::string_view text) {
    const size_t colon = text.find(':');
    const std::string_view host = text.substr(0, colon);
    if (host.empty() || host.size() > 253) return false;
    for (const char c : host) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                        c == '.';
        if (!ok) return false;
    }
    if (colon == std::string_view::npos) return true;
    const std::string_view port = text.substr(colon + 1);
    if (port.empty() || port.size() > 5) return false;
    uint32_t value = 0;
    for (const char c : port) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<uint32_t>(c - '0');
    }
    return value >= 1 && value <= 65535;
}

}  // namespace engine
