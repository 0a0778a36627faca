#include "fuzz/corpus_generator/console_protocol_seeds.h"

#include <string_view>

#include "include/console/msg_header.h"
#include "include/console/schedule_entry.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Text(std::string_view text) {
    Bytes bytes(text.begin(), text.end());
    bytes.push_back(0);
    return bytes;
}

Bytes Request(std::uint16_t sequence, std::uint16_t code, const Bytes& data) {
    return console::BuildRequestFrame(sequence, code, data);
}

// The fuzz input: how many bytes each receive delivers (the byte + 1), then the stream.
Bytes Input(std::uint8_t chunk, const std::vector<Bytes>& frames) {
    Bytes input = {chunk};
    for (const Bytes& frame : frames) input.insert(input.end(), frame.begin(), frame.end());
    return input;
}

constexpr char kFields[] = "32817 -3600:0:60 4 d0000 1 0 0 2:3:5 -1 0 0 10 0";

}  // namespace

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> ConsoleProtocolSeeds() {
    std::vector<std::pair<std::string, Bytes>> seeds;
    const std::string fields = kFields;

    seeds.emplace_back("query_report_one_frame",
                       Input(255, {Request(1, 1, Text(fields + " 2 65537 2147483653"))}));
    seeds.emplace_back("query_report_continued",
                       Input(6, {Request(1, 1, Text(fields + " 4 11 12")), Request(2, 1, Text(" 13")),
                                 Request(3, 1, Text(" 14"))}));
    seeds.emplace_back("query_report_text_left", Input(255, {Request(1, 1, Text(fields + " 1 5 6"))}));

    console::ScheduleEntry entry;
    entry.Id = 3;
    entry.Type = 32817;
    entry.Enable = 1;
    entry.Title = "Top Talker";
    entry.Freq = 2;
    entry.Date = 1;
    entry.When = 1020;
    entry.Send = 1;
    entry.szSend = "admin@example.org";
    const console::ScheduleHeaderBytes header = console::EncodeScheduleHeader(entry);
    Bytes schedule(header.begin(), header.end());
    const Bytes text = Text(fields + " 3 7 8");
    schedule.insert(schedule.end(), text.begin(), text.end());
    seeds.emplace_back("save_schedule_continued",
                       Input(40, {Request(5, 10, schedule), Request(6, 1, Text(" 9"))}));
    seeds.emplace_back("get_next_schedule_short", Input(255, {Request(5, 9, Bytes(123, 0))}));

    seeds.emplace_back("set_category_ratings_two_frames",
                       Input(17, {Request(1, 13, Text("3:1=3;4=2;")), Request(2, 13, Text("7=0;"))}));
    seeds.emplace_back("set_user_groups", Input(255, {Request(1, 15, Text("1:0=Sales")),
                                                      Request(2, 15, Text("0:2:10001=20002="))}));
    seeds.emplace_back("set_node_info", Input(3, {Request(1, 18, Text("80000005,2,www.example.org"))}));

    Bytes bad_product = Request(1, 2, {});
    bad_product[9] = 'X';
    seeds.emplace_back("bad_product", Input(255, {bad_product}));
    Bytes too_long = Request(1, 2, {});
    too_long[16] = 0x07;
    too_long[17] = 0xEF;
    seeds.emplace_back("frame_too_long", Input(255, {too_long}));
    seeds.emplace_back("reply_kind", Input(255, {console::BuildFrame(1, console::kReplyKind, Text("x"))}));
    return seeds;
}
