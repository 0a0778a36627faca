#include "fuzz/corpus_generator/entry_seeds.h"

#include <string_view>

#include "include/capture/device_protocol.h"
#include "include/records/ratings_record.h"
#include "resources/default_settings.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes FromText(std::string_view text) { return Bytes(text.begin(), text.end()); }

void Append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

void Le16(Bytes& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Le32(Bytes& out, std::uint32_t v) {
    Le16(out, v & 0xFFFF);
    Le16(out, v >> 16);
}

// ---- device requests: op 0 a message, 1 a frame, 2 a burst's end, 3 a new connection

void Message(Bytes& in, const Bytes& message) {
    in.push_back(0);
    Le16(in, static_cast<std::uint32_t>(message.size()));
    Append(in, message);
}

Bytes Request(capture::RequestKind kind, std::uint32_t tag, std::uint32_t length, const Bytes& payload = {}) {
    const auto head = capture::EncodeRequestHeader({kind, tag, length});
    Bytes out(head.begin(), head.end());
    Append(out, payload);
    return out;
}

Bytes ReadBlocks(std::uint32_t tag, std::uint32_t length, std::uint32_t most) {
    const auto bytes = capture::EncodeReadBlocksRequest(tag, length, most);
    return Bytes(bytes.begin(), bytes.end());
}

// An Ethernet frame from a local to a remote node, `size` bytes in all.
Bytes Frame(std::size_t size, std::uint8_t fill) {
    Bytes frame = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x02, 0x00, 0x5E, 0x10, 0x20, 0x30, 0x08, 0x00,
                   0x45, 0x00, 0x00, 0x28, 0x00, 0x01, 0x40, 0x00, 0x40, 0x06, 0x00, 0x00,
                   192, 168, 1, 2, 10, 0, 0, 2};
    frame.resize(std::max(size, frame.size()), fill);
    return frame;
}

void Received(Bytes& in, const Bytes& frame) {
    in.push_back(1);
    Le16(in, static_cast<std::uint32_t>(frame.size()));
    Append(in, frame);
}

// ---- VxD: op 0 ring, 1 area, 2 open, 3 close, 4 send, 5 read, 6 other code, 7 a frame

Bytes VxdSession(bool whole_frames) {
    Bytes in = {0, 1, 0, 0, 0, 1, 1, 1, 0, 0};  // ring and area registered
    // An adapter record naming instance "0002", in the diagnostics mode or not.
    Bytes record(110, 0);
    record[36] = whole_frames ? 2 : 0;
    record[46] = '0';
    record[47] = '0';
    record[48] = '0';
    record[49] = '2';
    in.push_back(2);
    in.push_back(2);
    in.push_back(110);
    Append(in, record);
    in.push_back(6);  // the event
    in.push_back(9);
    in.push_back(4);
    Le32(in, 0);  // the handle is the table's to give; a wrong one is refused
    for (int i = 0; i < 3; ++i) {
        in.push_back(7);
        const Bytes frame = Frame(60 + 40 * i, static_cast<std::uint8_t>(i));
        Le16(in, static_cast<std::uint32_t>(frame.size()));
        Append(in, frame);
    }
    in.push_back(5);
    Le32(in, 1);
    Le16(in, 8192);
    // A send entry: ready, 8 + 60 bytes rounded, then the frame's length and the context.
    Bytes entry;
    Le32(entry, 0x80000000u | 68);
    Le32(entry, 60);
    Le32(entry, 1);
    Append(entry, Frame(60, 0x5A));
    in.push_back(4);
    Le16(in, 16);
    in.push_back(static_cast<std::uint8_t>(entry.size()));
    Append(in, entry);
    in.push_back(3);
    in.push_back(1);
    return in;
}

// ---- NetWare: op 0 container, 1 user, 2 other object, 3 attribute, 4 server, 5 NDS connections,
// 6 bindery user, 7 station

void Text(Bytes& in, std::string_view text) {
    in.push_back(static_cast<std::uint8_t>(text.size()));
    Append(in, FromText(text));
}

}  // namespace

Seeds DeviceRequestsSeeds() {
    using capture::RequestKind;
    Seeds seeds;
    const std::uint8_t one_set = 0;
    const std::uint8_t two_sets = 1;

    Bytes session = {one_set};
    Message(session, Request(RequestKind::kOpen, 1, 0));
    Message(session, Request(RequestKind::kAdapter, 2, 0));
    Message(session, Request(RequestKind::kRead, 3, capture::kReadSizeSet1));
    Received(session, Frame(74, 1));
    Received(session, Frame(1514, 2));
    session.push_back(2);
    Message(session, Request(RequestKind::kWrite, 4, 60, Frame(60, 3)));
    session.push_back(3);
    seeds.emplace_back("open_adapter_read_write", session);

    Bytes batches = {two_sets};
    Message(batches, Request(RequestKind::kOpen, 1, 0));
    for (std::uint32_t tag = 10; tag < 13; ++tag) Message(batches, ReadBlocks(tag, capture::kReadSizeSet1, 4));
    for (std::uint32_t tag = 20; tag < 23; ++tag) Message(batches, ReadBlocks(tag, capture::kReadSizeSet2, 2));
    for (int i = 0; i < 12; ++i) Received(batches, Frame(1514, static_cast<std::uint8_t>(i)));
    batches.push_back(2);
    Received(batches, Frame(300, 9));
    batches.push_back(2);
    seeds.emplace_back("read_blocks_on_both_sets", batches);

    Bytes refused = {one_set};
    Message(refused, Request(RequestKind::kWrite, 1, 60, Frame(60, 1)));  // before the open
    Message(refused, Request(RequestKind::kOpen, 2, 0));
    Message(refused, Request(RequestKind::kOpen, 3, 0));                   // a second open
    Message(refused, Request(RequestKind::kWrite, 4, 640, Frame(640, 2)));  // too long to send
    Message(refused, Request(RequestKind::kWrite, 5, 70, Frame(60, 3)));   // length not the frame's
    Message(refused, Request(RequestKind::kRead, 6, 100));                  // no buffer set of that size
    Message(refused, ReadBlocks(7, capture::kReadSizeSet1, 5));             // more than four blocks
    seeds.emplace_back("refused_requests", refused);
    return seeds;
}

Seeds RegistryHiveSeeds() {
    Seeds seeds;
    seeds.emplace_back("every_type", FromText(
        "vantrel-registry 1\n"
        "key \"HKLM\\SOFTWARE\"\n"
        "key \"HKLM\\SOFTWARE\\Orbisal\"\n"
        "key \"HKLM\\SOFTWARE\\Orbisal\\Vantrel\"\n"
        "key \"HKLM\\SOFTWARE\\Orbisal\\Vantrel\\Setup\"\n"
        "value \"Program Directory\" sz \"/var/lib/vantrel/program\"\n"
        "value \"IPX\" dword 0x00000001\n"
        "value \"bind\" multi_sz \"\\Device\\eth0\" \"\\Device\\eth1\"\n"
        "value \"Blob\" binary 0a0bff\n"
        "value \"Empty\" binary \n"
        "value \"Quoted\" sz \"100%25 %22said%22 tab%09end\"\n"));
    seeds.emplace_back("comments_and_blank_lines", FromText(
        "vantrel-registry 1\n\n# a comment\nkey \"HKLM\\A\"\n\nvalue \"x\" dword 0xFFFFFFFF\n"));
    seeds.emplace_back("damaged", FromText(
        "vantrel-registry 1\nkey \"HKLM\\A\\B\"\nvalue \"x\" dword 0x1\nvalue \"y\" sz \"unterminated\n"));
    seeds.emplace_back("other_format", FromText("vantrel-registry 2\n"));
    return seeds;
}

Seeds IniDocumentSeeds() {
    Seeds seeds;
    const auto with_edit = [](std::string_view edit, std::string_view text) {
        Bytes in = {static_cast<std::uint8_t>(edit.size())};
        Append(in, FromText(edit));
        Append(in, FromText(text));
        return in;
    };
    seeds.emplace_back("default_settings", with_edit("VTLDATA|NetSize|50", resources::DefaultSettingsText()));
    seeds.emplace_back("crlf_lines", with_edit("Database|LastReset|2147483648",
                                               "[Database]\r\nResetInterval=1\r\n; comment\r\n\r\n[vtldata]\r\nNetSize = 20 \r\n"));
    seeds.emplace_back("odd_lines", with_edit("New Section|Key|Value",
                                              "key before any section\n[unclosed\n[a]b]\n=no key\nno value\n[A]\nk=1\n[a]\nk=2\n"));
    return seeds;
}

Seeds RatingsFileSeeds() {
    Seeds seeds;
    const auto file = [](std::uint8_t which, std::uint32_t count,
                         const std::vector<std::pair<std::string, std::uint32_t>>& sites) {
        Bytes in = {which, 0, 0, 40, 0};
        const auto header = records::EncodeRatingsHeader(count);
        in.insert(in.end(), header.begin(), header.end());
        for (const auto& [site, value] : sites) {
            const auto record = records::EncodeSiteRating(site, value);
            in.insert(in.end(), record.begin(), record.end());
        }
        return in;
    };
    const std::vector<std::pair<std::string, std::uint32_t>> sites = {
        {"www.example.com", 3}, {"games.example.net", 0x0102}, {"203.0.113.5:8080", 7}, {"comp.lang.c", 9}};
    seeds.emplace_back("server_file", file(0, 5, sites));
    seeds.emplace_back("user_file", file(2, 3, {{"news.example.org", 4}, {"intranet", 0}}));
    seeds.emplace_back("count_past_the_end", file(1, 40, sites));
    Bytes version = file(0, 2, {{"old.example", 1}});
    version[5 + 13] = '2';  // "VTLRINFO ver-02"
    seeds.emplace_back("other_version", version);
    Bytes cut = file(0, 5, sites);
    cut.erase(cut.end() - 17, cut.end());
    seeds.emplace_back("cut_record", cut);
    return seeds;
}

Seeds NetWareDirectorySeeds() {
    Seeds seeds;
    Bytes tree = {2};
    tree.push_back(0), Text(tree, "corp"), tree.push_back(2);
    tree.push_back(0), Text(tree, "sales.corp"), tree.push_back(3);
    tree.push_back(1), Text(tree, "jsmith.sales.corp");
    tree.push_back(1), Text(tree, "jane.sales.corp");
    tree.push_back(3), Text(tree, "Given Name"), Text(tree, "Jane");
    tree.push_back(3), Text(tree, "Surname"), Text(tree, "Smith");
    tree.push_back(1), Text(tree, "bart.sales.corp");
    tree.push_back(3), Text(tree, "Full Name"), Text(tree, "Bartholomew Featherstonehaugh");
    tree.push_back(2), Text(tree, "lp1.sales.corp"), tree.push_back(5), tree.push_back(0);
    tree.push_back(2), Text(tree, "mirror.corp"), tree.push_back(4), tree.push_back(5);
    tree.push_back(4), Text(tree, "FS1"), tree.push_back(1), tree.push_back(1);
    tree.push_back(5), Text(tree, "jsmith.sales.corp"), tree.push_back(1), tree.push_back(1);
    tree.push_back(5), Text(tree, "jane.sales.corp"), tree.push_back(2), tree.push_back(2), tree.push_back(3);
    for (std::uint8_t n = 1; n <= 3; ++n) {
        tree.push_back(7), tree.push_back(n);
        Append(tree, {0x00, 0x1B, 0x21, 0x00, 0x00, n});
    }
    seeds.emplace_back("directory_and_server", tree);

    Bytes bindery = {1};
    bindery.push_back(4), Text(bindery, "FS2"), bindery.push_back(1), bindery.push_back(1);
    bindery.push_back(6), Text(bindery, "CAROL"), bindery.push_back(1), bindery.push_back(40);
    bindery.push_back(7), bindery.push_back(40);
    Append(bindery, {0x00, 0x1B, 0x21, 0x00, 0x00, 40});
    seeds.emplace_back("bindery_only", bindery);
    return seeds;
}

Seeds VxdControlSeeds() {
    Seeds seeds;
    seeds.emplace_back("session", VxdSession(false));
    seeds.emplace_back("session_whole_frames", VxdSession(true));
    Bytes odd = {6, 7, 0, 6, 8, 8, 1, 0, 0, 0, 2, 0, 0, 0, 6, 10, 0, 6, 99, 0, 5};
    Le32(odd, 1);
    Le16(odd, 4);  // a read shorter than an empty block
    seeds.emplace_back("other_codes", odd);
    return seeds;
}
