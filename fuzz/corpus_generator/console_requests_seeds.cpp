#include "fuzz/corpus_generator/console_requests_seeds.h"

#include <string_view>

#include "include/console/alert_entry.h"
#include "include/console/bandwidth_config.h"
#include "include/console/msg_header.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes Text(std::string_view text, bool with_nul = true) {
    Bytes bytes(text.begin(), text.end());
    if (with_nul) bytes.push_back(0);
    return bytes;
}

Bytes Request(std::uint16_t sequence, std::uint16_t code, const Bytes& data) {
    return console::BuildRequestFrame(sequence, code, data);
}

Bytes U32Be(std::uint32_t value) {
    return {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
            static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
}

Bytes U32Le(std::uint32_t value) {
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

// A rule block: the 136-byte RuleInfo (allow flag, rule type, port, value, every quarter hour
// active, a name) and four bytes that mean nothing.
Bytes RuleBlock(std::uint32_t allow, std::uint32_t type, std::uint16_t port, const Bytes& value,
                std::string_view name) {
    Bytes block(140, 0);
    block[0] = static_cast<std::uint8_t>(allow);
    block[12] = static_cast<std::uint8_t>(port);
    block[13] = static_cast<std::uint8_t>(port >> 8);
    block[14] = static_cast<std::uint8_t>(type);
    for (std::size_t i = 0; i < value.size() && i < 4; ++i) block[18 + i] = value[i];
    for (std::size_t i = 22; i < 106; ++i) block[i] = 0xFF;
    for (std::size_t i = 0; i < name.size() && i < 29; ++i) block[106 + i] = static_cast<std::uint8_t>(name[i]);
    return block;
}

}  // namespace

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> ConsoleRequestsSeeds() {
    std::vector<std::pair<std::string, Bytes>> seeds;

    // AddRule with its parts over two acknowledged frames, the second sent again after a wrong
    // code.
    const Bytes rule = RuleBlock(0, 2, 80, {}, "Sites") + Text("HTTP://example.org/x") + Text("*example*") +
                       Text("2:7FFF0001:10002:", false);
    seeds.emplace_back("add_rule_two_frames",
                       Request(1, 3, U32Be(0)) + Request(2, 4, rule) + Request(3, 3, rule));
    seeds.emplace_back("add_rule_one_frame", Request(1, 3, U32Be(0) + RuleBlock(0, 3, 0, {7}, "Shopping") +
                                                              Text("") + Text("") + Text("1:3:", false)));
    seeds.emplace_back("set_rule_allow", Request(1, 4, U32Be(0) + RuleBlock(1, 0, 0, {}, "Everyone") +
                                                          Text("Allowed") + Text("") + Text("0:", false)));
    seeds.emplace_back("delete_rule", Request(1, 5, U32Be(0)));
    seeds.emplace_back("get_node_list", Request(1, 7, U32Le(978307200)));
    seeds.emplace_back("delete_schedule", Request(1, 11, U32Be(3)));
    seeds.emplace_back("set_category_ratings_two_frames",
                       Request(1, 13, Text("3:1=2;2=", false)) + Request(2, 13, Text("3;3=1;", false)));
    seeds.emplace_back("set_user_groups_two_frames",
                       Request(1, 15, Text("2:0:", false) + Text("Lab")) +
                           Request(2, 15, Text("0:2:5:6:7FFF0001:", false) + Text("Sales") + Text("0:FFFFFFFF:", false)));
    seeds.emplace_back("set_node_info", Request(1, 18, Text("80000001,2,news.example.org.")));

    console::AlertEntry alert;
    alert.Id = 1;
    alert.Name = "Node Usage";
    alert.Enable = 1;
    alert.To = 1439;
    alert.Freq = 2;
    alert.Threshold = 2.5;
    alert.Email = "ops@example.org";
    const console::AlertEntryBytes alert_bytes = console::EncodeAlertEntry(alert);
    seeds.emplace_back("get_next_alert", Request(1, 20, U32Le(0)));
    seeds.emplace_back("save_alert", Request(1, 21, Bytes(alert_bytes.begin(), alert_bytes.end())));
    const console::BandwidthConfigBytes bandwidth = console::EncodeBandwidthConfig({64000, 80, 60});
    seeds.emplace_back("set_bandwidth", Request(1, 23, Bytes(bandwidth.begin(), bandwidth.end())));
    return seeds;
}
