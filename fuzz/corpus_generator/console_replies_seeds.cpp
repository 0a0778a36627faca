#include "fuzz/corpus_generator/console_replies_seeds.h"

#include <string_view>

#include "include/console/msg_header.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Text(std::string_view text) {
    Bytes bytes(text.begin(), text.end());
    bytes.push_back(0);
    return bytes;
}

Bytes Reply(std::uint16_t sequence, const Bytes& data) {
    return console::BuildFrame(sequence, console::kReplyKind, data);
}

// The server follows every data reply with the empty frame.
Bytes EmptyFrame(std::uint16_t sequence) { return Reply(sequence, {}); }

// The fuzz input: how many bytes each receive delivers (the byte + 1), then the stream.
Bytes Input(std::uint8_t chunk, const std::vector<Bytes>& frames) {
    Bytes input = {chunk};
    for (const Bytes& frame : frames) input.insert(input.end(), frame.begin(), frame.end());
    return input;
}

Bytes WithByte(Bytes bytes, std::size_t at, std::uint8_t value) {
    bytes[at] = value;
    return bytes;
}

}  // namespace

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> ConsoleRepliesSeeds() {
    std::vector<std::pair<std::string, Bytes>> seeds;
    seeds.emplace_back("login_full_access", Input(255, {Reply(2, {0xFF, 0xFF, 0xFF, 0xFF}), EmptyFrame(3)}));
    seeds.emplace_back("login_group", Input(255, {Reply(2, {0x02, 0x00, 0xFF, 0x7F}), EmptyFrame(3)}));
    seeds.emplace_back("login_refused", Input(255, {Reply(2, Text("Error:11")), EmptyFrame(3)}));
    seeds.emplace_back("error_short", Input(255, {Reply(2, {'E', 'r', 'r', 'o', 'r'}), EmptyFrame(3)}));
    seeds.emplace_back("session_open", Input(255, {Reply(2, {0x01, 0x00, 0x00, 0x00})}));
    seeds.emplace_back("session_refused", Input(255, {Reply(2, Text("Error:14")), EmptyFrame(3)}));
    seeds.emplace_back("session_close_answer", Input(255, {Reply(4, {0x01, 0x00, 0x00, 0x00}), EmptyFrame(5)}));
    seeds.emplace_back("tokens_byte_by_byte",
                       Input(0, {Reply(2, Text("rows;a=1,b:2>c\n3")), Reply(3, Text("two")), EmptyFrame(4)}));
    seeds.emplace_back("token_without_end", Input(255, {Reply(2, {'1', '2', '3', '4', '5'}), EmptyFrame(3)}));
    seeds.emplace_back("short_frame_then_empty", Input(7, {Reply(2, Text("a")), EmptyFrame(3)}));
    const Bytes one = Reply(2, Text("one"));
    seeds.emplace_back("bad_magic", Input(255, {WithByte(one, 6, 'k'), EmptyFrame(3)}));
    seeds.emplace_back("bad_product", Input(255, {WithByte(one, 9, 'S'), EmptyFrame(3)}));
    seeds.emplace_back("request_kind", Input(255, {WithByte(one, 15, console::kRequestKind), EmptyFrame(3)}));
    seeds.emplace_back("length_2031", Input(255, {WithByte(WithByte(one, 16, 0x07), 17, 0xEF)}));
    seeds.emplace_back("full_frame", Input(127, {Reply(2, Bytes(console::kMaxFrameData, ';')), EmptyFrame(3)}));
    return seeds;
}
