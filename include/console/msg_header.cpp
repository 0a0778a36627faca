#include "include/console/msg_header.h"

#include <algorithm>

namespace console {
namespace {

constexpr MsgHeader kOwnHeader{};

}  // namespace

static_assert(sizeof(MsgHeaderBytes) == 18);

MsgHeader MakeMsgHeader(std::uint16_t sequence, std::uint16_t kind, std::uint16_t length) {
    MsgHeader header;
    header.Sequence = sequence;
    header.Kind = kind;
    header.Length = length;
    return header;
}

MsgHeaderBytes EncodeMsgHeader(const MsgHeader& h) {
    MsgHeaderBytes b{};
    std::copy(h.Magic.begin(), h.Magic.end(), b.begin());
    std::copy(h.Product.begin(), h.Product.end(), b.begin() + 8);
    b[10] = h.Version;
    b[11] = h.Flags;
    StoreU16Be(&b[12], h.Sequence);
    StoreU16Be(&b[14], h.Kind);
    StoreU16Be(&b[16], h.Length);
    return b;
}

bool DecodeMsgHeader(std::span<const std::uint8_t> b, MsgHeader* h) {
    if (b.size() < kMsgHeaderSize) return false;
    std::copy(b.begin(), b.begin() + 8, h->Magic.begin());
    std::copy(b.begin() + 8, b.begin() + 10, h->Product.begin());
    h->Version = b[10];
    h->Flags = b[11];
    h->Sequence = LoadU16Be(&b[12]);
    h->Kind = LoadU16Be(&b[14]);
    h->Length = LoadU16Be(&b[16]);
    return true;
}

bool HasProtocolMagic(const MsgHeader& h) {
    // "Orbisal" as a NUL-ended text: the seven letters and the NUL behind them, nothing after
    // the NUL looked at (there is nothing: the field has eight bytes).
    return h.Magic == kOwnHeader.Magic && h.Product == kOwnHeader.Product;
}

std::vector<std::uint8_t> BuildFrame(std::uint16_t sequence, std::uint16_t kind,
                                     std::span<const std::uint8_t> data) {
    const MsgHeaderBytes header =
        EncodeMsgHeader(MakeMsgHeader(sequence, kind, static_cast<std::uint16_t>(data.size())));
    std::vector<std::uint8_t> frame(header.begin(), header.end());
    frame.insert(frame.end(), data.begin(), data.end());
    return frame;
}

std::vector<std::uint8_t> BuildRequestFrame(std::uint16_t sequence, std::uint16_t code,
                                            std::span<const std::uint8_t> data) {
    std::vector<std::uint8_t> body(kRequestCodeSize);
    StoreU16Be(body.data(), code);
    body.insert(body.end(), data.begin(), data.end());
    return BuildFrame(sequence, kRequestKind, body);
}

}  // namespace console
