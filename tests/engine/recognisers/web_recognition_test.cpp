#include "engine/recognisers/web_recognition.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/core/connection_tables_seam.h"
#include "tests/engine/recognisers/recogniser_fixture.h"

namespace test_recognisers {
namespace {

using engine::FrameFacts;
using test_frames::kAck;
using test_frames::kSyn;

struct RequestCase {
    const char* label;
    const char* payload;
    bool recognised;
    bool get;
    const char* url;  // when recognised
    uint16_t service;
    uint16_t type;  // 4 = the TCP kind
    uint16_t subtype;
    const char* name;     // the entry's name afterwards
    uint32_t low_flags;   // the entry's flag bits 0-7 afterwards
};

const RequestCase kRequests[] = {
    {"get_with_host", "GET /index.html HTTP/1.0\r\nHost: www.example.com\r\n\r\n", true, true,
     "/index.html", 80, 4, 80, "www.example.com", 0x12},
    {"lower_case_get", "get /a HTTP/1.1\r\nHost: h.example\r\n\r\n", true, true, "/a", 80, 4, 80,
     "h.example", 0x12},
    {"host_after_blanks", "GET / HTTP/1.1\r\nAccept: */*\r\nHost: \t  spaced.example\r\n\r\n",
     true, true, "/", 80, 4, 80, "spaced.example", 0x12},
    {"host_cut_to_39",
     "GET / HTTP/1.0\r\nHost: abcdefghij.abcdefghij.abcdefghij.abcdefghij.example\r\n\r\n", true,
     true, "/", 80, 4, 80, "abcdefghij.abcdefghij.abcdefghij.abcdef", 0x12},
    {"no_host_line", "GET /x HTTP/1.0\r\n\r\n", true, true, "/x", 80, 4, 80, "", 0x00},
    {"no_carriage_return", "GET /x HTTP/1.0\n\n", false, false, nullptr, 80, 4, 0, "", 0x00},
    {"other_protocol", "GET /x FTP/1.0\r\n\r\n", false, false, nullptr, 80, 4, 0, "", 0x00},
    {"protocol_past_record", "GET /x HT\r", false, false, nullptr, 80, 4, 0, "", 0x00},
    {"post_absolute_url", "POST http://Site.Example/path HTTP/1.0\r\n\r\n", true, false,
     "http://Site.Example/path", 80, 4, 80, "Site.Example", 0x12},
    {"absolute_url_without_path", "PUT HTTP://bare.example HTTP/1.0\r\n\r\n", true, false,
     "HTTP://bare.example", 80, 4, 80, "bare.example", 0x12},
    {"fido", "GET /fido-1/x HTTP/1.0\r\n\r\n", true, true, "/fido-1/x", 80, 10, 16, "", 0x00},
    {"rtsp", "GET /clip RTSP/1.0\r\n\r\n", true, false, "/clip", 80, 10, 3, "", 0x00},
    {"ftp_url", "GET ftp://f.example/y HTTP/1.0\r\n", true, true, "ftp://f.example/y", 21, 4,
     21, "", 0x00},
    {"mailto_url", "GET mailto://a HTTP/1.0\r\n", true, true, "mailto://a", 25, 4, 25, "", 0},
    {"gopher_url", "GET gopher://a HTTP/1.0\r\n", true, true, "gopher://a", 70, 4, 70, "", 0},
    {"telnet_url", "GET telnet://a HTTP/1.0\r\n", true, true, "telnet://a", 23, 4, 23, "", 0},
    {"nntp_url", "GET nntp://a HTTP/1.0\r\n", true, true, "nntp://a", 119, 4, 119, "", 0},
};

class RequestLineTest : public RecogniserTest, public ::testing::WithParamInterface<RequestCase> {};

TEST_P(RequestLineTest, gives_the_frame_and_entry_what_the_line_says) {
    const RequestCase& c = GetParam();
    FrameFacts& f = Tcp(80, kAck, c.payload);
    Entry().flags = 0x0C;  // bits that a host or a plain line clears
    engine::RecogniseApplication(f);
    EXPECT_TRUE(f.request);
    EXPECT_EQ(f.request_line, c.recognised);
    EXPECT_EQ(f.get_request, c.get);
    if (c.recognised) {
        ASSERT_NE(f.url, nullptr);
        EXPECT_STREQ(f.url, c.url);
        EXPECT_TRUE(f.hand_over);
        EXPECT_TRUE(f.resolve);
        EXPECT_EQ(Entry().flags & 0xFF, c.low_flags);
        EXPECT_EQ(Name(), c.name);
    } else {
        EXPECT_EQ(f.url, nullptr);
        EXPECT_FALSE(f.hand_over);
        EXPECT_EQ(Entry().flags, 0x0Cu);
        // The space after the URL is still there.
        EXPECT_EQ(std::string(reinterpret_cast<char*>(f.frame.payload), std::strlen(c.payload)),
                  c.payload);
    }
    EXPECT_EQ(f.service_value, c.service);
    EXPECT_EQ(f.app_type, c.type);
    EXPECT_EQ(f.app_subtype, c.subtype);
}

INSTANTIATE_TEST_SUITE_P(Lines, RequestLineTest, ::testing::ValuesIn(kRequests),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(RecogniserTest, http_line_marks_the_entry_and_names_the_server_end) {
    FrameFacts& f = Tcp(80, kAck, "GET /x HTTP/1.0\r\n\r\n");
    engine::RecogniseApplication(f);
    EXPECT_TRUE(Entry().flags & engine::connection_flags::kRequestLineSeen);
    // The client 192.168.1.50 orders after the server 10.0.0.20, so the server is the first end.
    EXPECT_TRUE(f.swapped);
    EXPECT_TRUE(Entry().flags & engine::connection_flags::kNameIsEnd1);
}

TEST_F(RecogniserTest, two_hosts_on_one_connection_leave_two_entries) {
    FrameFacts& first = Tcp(80, kAck, "GET / HTTP/1.1\r\nHost: one.example\r\n\r\n");
    engine::RecogniseApplication(first);
    const int32_t first_slot = first.slot;
    Entry().volume1 = 500;
    FrameFacts& again = Tcp(80, kAck, "GET /b HTTP/1.1\r\nHost: ONE.example\r\n\r\n");
    engine::RecogniseApplication(again);
    EXPECT_EQ(again.slot, first_slot);  // the same host in another case keeps the entry
    FrameFacts& second = Tcp(80, kAck, "GET / HTTP/1.1\r\nHost: two.example\r\n\r\n");
    engine::RecogniseApplication(second);
    EXPECT_NE(second.slot, first_slot);
    EXPECT_EQ(Name(), "two.example");
    EXPECT_EQ(Entry().volume1, 0);
    EXPECT_EQ(Entry().subtype, 80);  // a fresh entry takes the frame's values
    // The connection's first entry, the one named one.example, and the one named two.example.
    EXPECT_EQ(SlotsWithKey(), 3);
    engine::ConnectionTable::Locked t(table_);
    EXPECT_STREQ(t.entry(first_slot).name, "one.example");
    EXPECT_EQ(t.entry(first_slot).volume1, 500);
}

struct ReplyCase {
    const char* label;
    const char* payload;
    uint16_t type;
    uint16_t subtype;
};

const ReplyCase kReplies[] = {
    {"realaudio", "HTTP/1.0 200 OK\r\nContent-Type: audio/x-pn-realaudio\r\n\r\n", 10, 3},
    {"other_audio", "HTTP/1.0 200 OK\r\nServer: x\r\ncontent-type:audio/basic\r\n\r\n", 10, 1},
    {"asf", "http/1.1 206 Partial\r\nCONTENT-TYPE: Video/X-MS-ASF\r\n\r\n", 10, 4},
    {"other_video", "HTTP/1.0 200 OK\r\nContent-Type: video/mpeg\r\n\r\n", 10, 2},
    {"marimba", "HTTP/1.0 200 OK\r\nContent-Type: application/marimba\r\n\r\n", 10, 5},
    {"flash", "HTTP/1.0 200 OK\r\nContent-Type: application/x-shockwave-flash\r\n", 10, 6},
    {"other_application", "HTTP/1.0 200 OK\r\nContent-Type: application/pdf\r\n\r\n", 4, 0},
    {"text", "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n", 4, 0},
    {"not_found", "HTTP/1.0 404 Not Found\r\nContent-Type: audio/basic\r\n\r\n", 4, 0},
};

class ReplyLineTest : public RecogniserTest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(ReplyLineTest, types_the_frame_by_its_content_but_not_the_entry) {
    const ReplyCase& c = GetParam();
    FrameFacts& f = Tcp(80, kAck, c.payload, /*to_server=*/false);
    engine::RecogniseApplication(f);
    EXPECT_TRUE(f.http_reply);
    EXPECT_FALSE(f.request);
    EXPECT_EQ(f.app_type, c.type);
    EXPECT_EQ(f.app_subtype, c.subtype);
    EXPECT_EQ(Entry().type, 4);
    EXPECT_EQ(Entry().subtype, 0);
}

INSTANTIATE_TEST_SUITE_P(Replies, ReplyLineTest, ::testing::ValuesIn(kReplies),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(RecogniserTest, successful_reply_after_a_host_asks_for_a_hand_over) {
    engine::RecogniseApplication(Tcp(80, kAck, "GET / HTTP/1.0\r\nHost: a.example\r\n\r\n"));
    FrameFacts& reply = Tcp(80, kAck, "HTTP/1.0 200 OK\r\n\r\n", false);
    engine::RecogniseApplication(reply);
    EXPECT_TRUE(reply.hand_over);
    EXPECT_EQ(Entry().flags & 0xFF, 0x32u);
}

TEST_F(RecogniserTest, successful_reply_without_a_host_changes_no_flag) {
    FrameFacts& reply = Tcp(80, kAck, "HTTP/1.0 200 OK\r\n\r\n", false);
    engine::RecogniseApplication(reply);
    EXPECT_FALSE(reply.hand_over);
    EXPECT_EQ(Entry().flags, 0u);
}

TEST_F(RecogniserTest, failed_reply_clears_bits_4_to_7) {
    FrameFacts& reply = Tcp(80, kAck, "HTTP/1.0 404 Not Found\r\n\r\n", false);
    Entry().flags = 0x1F2;
    engine::RecogniseApplication(reply);
    EXPECT_EQ(Entry().flags, 0x102u);
}

TEST_F(RecogniserTest, news_group_and_its_reply_name_the_entry) {
    FrameFacts& command = Tcp(119, kAck, "GROUP comp.lang.c\r\n");
    Entry().flags = 0x200EE;
    const int32_t before = command.slot;
    engine::RecogniseApplication(command);
    EXPECT_TRUE(command.request);
    EXPECT_TRUE(command.hand_over);
    EXPECT_NE(command.slot, before);
    EXPECT_EQ(Entry().subtype, 119);
    EXPECT_EQ(Entry().flags & 0xFFFF, 0x11u);

    FrameFacts& reply = Tcp(119, kAck, "211 1234 3000234 3002322 comp.lang.c\r\n", false);
    engine::RecogniseNewsReply(reply);
    EXPECT_TRUE(reply.hand_over);
    EXPECT_EQ(Name(), "comp.lang.c");
    EXPECT_EQ(Entry().subtype, 119);
    EXPECT_EQ(Entry().flags & 0xFFFF, 0x21u);
    const int32_t named = reply.slot;

    // The same group again keeps the entry.
    FrameFacts& same_command = Tcp(119, kAck, "group comp.lang.c\r\n");
    engine::RecogniseApplication(same_command);
    EXPECT_EQ(same_command.slot, named);
    FrameFacts& same_reply = Tcp(119, kAck, "211 5 1 5 comp.lang.c\r\n", false);
    engine::RecogniseNewsReply(same_reply);
    EXPECT_EQ(same_reply.slot, named);
    EXPECT_FALSE(same_reply.hand_over);
}

// Most servers follow the name with a text of their own; the name ends at the first blank.
TEST_F(RecogniserTest, news_group_ends_at_the_first_white_space) {
    const struct {
        const char* reply;
        const char* group;
    } cases[] = {
        {"211 5 1 9 comp.lang.c group selected\r\n", "comp.lang.c"},
        {"211 217 3 219 news.software.nntp group selected\r\n", "news.software.nntp"},
        {"211 5 1 9 comp.lang.c++\tselected\r\n", "comp.lang.c++"},
        {"211 5 1 9 alt.test\n", "alt.test"},
    };
    for (const auto& c : cases) {
        FrameFacts& reply = Tcp(119, kAck, c.reply, false);
        engine::RecogniseNewsReply(reply);
        EXPECT_TRUE(reply.hand_over) << c.reply;
        EXPECT_EQ(Name(), c.group) << c.reply;
    }
}

TEST_F(RecogniserTest, news_reply_with_other_text_is_not_a_group_selection) {
    for (const char* text : {"211 12 x 4 comp.lang.c\r\n", "200 news server ready\r\n", "211 1 2"}) {
        FrameFacts& reply = Tcp(119, kAck, text, false);
        engine::RecogniseNewsReply(reply);
        EXPECT_FALSE(reply.hand_over) << text;
        EXPECT_EQ(Name(), "") << text;
    }
}

TEST_F(RecogniserTest, news_group_cut_to_39) {
    FrameFacts& reply =
        Tcp(119, kAck, "211 1 2 3 alt.very.long.group.name.that.goes.on.and.on.forever\r\n", false);
    engine::RecogniseNewsReply(reply);
    EXPECT_EQ(Name(), "alt.very.long.group.name.that.goes.on.a");
}

TEST_F(RecogniserTest, syn_to_news_port_starts_a_news_entry) {
    FrameFacts& syn = Tcp(119, kSyn, "");
    Entry().flags = 0x200EE;
    engine::RecogniseApplication(syn);
    EXPECT_TRUE(syn.hand_over);
    EXPECT_EQ(Entry().flags & 0xFFFF, 0x11u);
}

engine::StreamEntry* StreamOf(const FrameFacts& f) {
    static engine::StreamEntry copy;
    engine::StreamTable::Locked streams(engine::Tables().streams());
    const int32_t slot = streams.Find({f.key.address1, f.key.address2});
    if (slot < 0) return nullptr;
    copy = streams.entry(slot);
    return &copy;
}

TEST_F(RecogniserTest, rtsp_setup_and_teardown_switch_the_stream) {
    FrameFacts& teardown_first = Tcp(554, kAck, "GET teardown RTSP/1.0\r\n\r\n");
    engine::RecogniseApplication(teardown_first);
    EXPECT_EQ(StreamOf(teardown_first), nullptr);  // nothing to tear down, nothing made

    FrameFacts& setup = Tcp(554, kAck, "GET SETUP RTSP/1.0\r\n\r\n");
    engine::RecogniseApplication(setup);
    ASSERT_NE(StreamOf(setup), nullptr);
    EXPECT_EQ(StreamOf(setup)->type, 10);
    EXPECT_EQ(StreamOf(setup)->stream_kind, 3);
    EXPECT_EQ(StreamOf(setup)->active, 1);

    FrameFacts& teardown = Tcp(554, kAck, "GET teardown RTSP/1.0\r\n\r\n");
    engine::RecogniseApplication(teardown);
    EXPECT_EQ(StreamOf(teardown)->active, 0);
}

struct StreamCase {
    const char* label;
    uint16_t port;
    std::string payload;
    uint16_t kind;  // 0: none
};

const StreamCase kStreams[] = {
    {"mms", 1755, std::string(12, 'x') + "MMS data", 4},
    {"mms_short", 1755, std::string(12, 'x') + "MM", 0},
    {"mms_wrong_port", 1756, std::string(12, 'x') + "mms data", 0},
    {"vdolive", 7000, std::string(24, 'x') + "VDO Live", 8},
    {"pna", 7070, "PNA\x00\x0a", 3},
    {"pna_not_at_start", 7070, " pna", 0},
};

class StreamMarkerTest : public RecogniserTest, public ::testing::WithParamInterface<StreamCase> {};

TEST_P(StreamMarkerTest, registers_the_stream_of_a_marker_toward_the_server) {
    const StreamCase& c = GetParam();
    FrameFacts& f = Tcp(c.port, kAck, c.payload);
    engine::RecogniseApplication(f);
    if (c.kind == 0) {
        EXPECT_EQ(StreamOf(f), nullptr);
        EXPECT_FALSE(f.request);
        return;
    }
    EXPECT_TRUE(f.request);
    EXPECT_EQ(f.app_type, 10);
    EXPECT_EQ(f.app_subtype, c.kind);
    ASSERT_NE(StreamOf(f), nullptr);
    EXPECT_EQ(StreamOf(f)->stream_kind, c.kind);
    EXPECT_EQ(StreamOf(f)->active, 1);
    EXPECT_EQ(f.stream_slot >= 0, true);

    // The same bytes from the server register nothing.
    engine::Tables().streams().Init(0);
    engine::Tables().streams().Init(16);
    FrameFacts& back = Tcp(c.port, kAck, c.payload, false);
    engine::RecogniseApplication(back);
    EXPECT_EQ(StreamOf(back), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Markers, StreamMarkerTest, ::testing::ValuesIn(kStreams),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace test_recognisers
