#include "fuzz/corpus_generator/console_replies_seeds.h"

#include <string>
#include <string_view>

#include "fuzz/console_replies/report_echo_texts.h"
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

// A section's text as the server sends it, without a NUL.
Bytes Raw(std::string_view text) { return Bytes(text.begin(), text.end()); }

// A site of a reply's "Sites" section: name, NUL, then "%X,%s,MAC,%X;".
std::string SiteText(std::string_view name, std::string_view rest) {
    return std::string(name) + std::string(1, '\0') + std::string(rest);
}

// Report replies as the engine writes them, each beginning with the echo of the parameters the
// fuzz target gives that report's data object; then the empty frame.
std::vector<Bytes> ReportReply(std::size_t report, const std::vector<Bytes>& sections) {
    std::vector<Bytes> frames = {Reply(2, Text(fuzz_console_replies::kReportEchoTexts[report]))};
    for (const Bytes& section : sections) frames.push_back(Reply(static_cast<std::uint16_t>(frames.size() + 2), section));
    frames.push_back(EmptyFrame(static_cast<std::uint16_t>(frames.size() + 2)));
    return frames;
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

    // The report replies, one per parser.
    const std::string lab = SiteText("[Lab]", "20005,10.1.0.4,00A00000004C,0;");
    const std::string shop = SiteText("[www.example.com]", "80000011,93.184.216.34,,7;");
    const std::string two_sites = "Sites=2;" + lab + shop.substr(0, shop.size() - 1) + "\n";
    const std::string one_site = "Sites=1;" + lab.substr(0, lab.size() - 1) + "\n";
    // The totals' echo continues in a second frame with its last node id.
    const std::string totals_echo = fuzz_console_replies::kReportEchoTexts[0];
    const std::size_t last_id = totals_echo.rfind(' ');
    seeds.emplace_back("report_totals",
                       Input(255, {Reply(2, Text(totals_echo.substr(0, last_id))), Reply(3, Text(totals_echo.substr(last_id))),
                                   Reply(4, Raw(two_sites)), Reply(5, Raw("TrafficTypes=1;0\n")),
                                   Reply(6, Raw("Rows:2\n")), Reply(7, Raw("0>1:C8,157C;0.5:10:157C\n1>FFFFFFFF:")),
                                   Reply(8, Raw("A0,80000000;1.25:0:80000000\n")), EmptyFrame(9)}));
    seeds.emplace_back("report_timeline",
                       Input(255, ReportReply(1, {Raw(one_site), Raw("TrafficTypes=1;1\n"), Raw("Rows:2\n"),
                                                  Raw("5F5E1000=C8,10:C8,10\n"), Raw("5F5E1384=0,0:0,0\n")})));
    seeds.emplace_back("report_performance",
                       Input(255, ReportReply(2, {Raw(two_sites), Raw("Rows:1\n"),
                                                  Raw("5F5E1000,0,1,1,F,0,FA0,0,0,0,1,1,FA0,0,0\n"), Raw("\n")})));
    seeds.emplace_back("report_access",
                       Input(255, ReportReply(3, {Raw(two_sites), Raw("5F5E1000,20005,80000011,FA0,7,http://a/b\n"),
                                                  Raw("\n")})));
    seeds.emplace_back("report_mail",
                       Input(13, ReportReply(4, {Raw("Count:2\n"), Raw("a@b.example,c@d.example,1,2,3,0,0:Subject\n"),
                                                 Raw("e@f.example,,0,DAC,0,0,2\n"), Raw("\n")})));
    seeds.emplace_back("report_slices",
                       Input(255, ReportReply(5, {Raw(two_sites), Raw("Slices:1\n"), Raw("5=1,2,3,4;5,6,7,8\n")})));
    seeds.emplace_back("report_error_after_echo", Input(255, ReportReply(0, {Text("Error:4")})));
    return seeds;
}
