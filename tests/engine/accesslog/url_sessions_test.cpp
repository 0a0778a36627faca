// Web sessions through the decoder and the recognisers: when a session's row is written, with
// which ends, volume, duration and type, and when it is not.

#include "engine/accesslog/url_sessions.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/accesslog/access_log_seam.h"
#include "engine/core/connection_tables_seam.h"
#include "engine/core/time_now.h"
#include "engine/tables/url_connection_table.h"
#include "tests/engine/accesslog/session_fixture.h"

namespace test_sessions {
namespace {

using namespace test_frames;

constexpr uint8_t kData = kAck | kPsh;

std::string Get(const std::string& path, const std::string& host = "www.example.com") {
    return "GET " + path + " HTTP/1.0\r\nHost: " + host + "\r\n\r\n";
}

class WebSessions : public SessionTest {
  protected:
    // Whether the URL table holds a session for the host's port and the site's port.
    bool HasSession(uint16_t client_port, uint16_t port) {
        engine::UrlKey key{kHost, kSite, client_port, port};
        engine::NormalizeUrlKey(key);
        engine::UrlConnectionTable::Locked table(engine::Tables().url_connections());
        return table.Find(key) >= 0;
    }
};

TEST_F(WebSessions, syn_get_the_same_get_and_both_fins_make_one_row) {
    ToServer(80, kSyn, "", 100);
    AdvanceSeconds(1);
    const uint32_t started = engine::GetTimeNow();
    const std::string get = Get("/index.html");
    uint32_t volume = ToServer(80, kData, get, 101);
    AdvanceSeconds(2);
    volume += ToServer(80, kData, get, 101 + static_cast<uint32_t>(get.size()));
    AdvanceSeconds(1);
    volume += ToClient(80, kAck | kFin, "", 900);
    EXPECT_TRUE(Rows().empty()) << "one FIN does not end the session";
    volume += ToServer(80, kAck | kFin, "", 101 + 2 * static_cast<uint32_t>(get.size()));

    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].source, NodeId(kHost));
    EXPECT_EQ(rows[0].destination, SiteId("www.example.com"));
    EXPECT_NE(rows[0].destination, 0u);
    EXPECT_EQ(rows[0].time, started);
    EXPECT_EQ(rows[0].volume, static_cast<int32_t>(volume));
    EXPECT_EQ(rows[0].duration, 3);
    EXPECT_EQ(rows[0].type, 4);  // TCP, the kind
    EXPECT_EQ(rows[0].subtype, 80);
    EXPECT_STREQ(rows[0].url, "/index.html");

    engine::FlushAllSessions();
    EXPECT_EQ(Rows().size(), 1u) << "a written session is not written again";
}

TEST_F(WebSessions, two_urls_on_one_connection_make_two_rows) {
    ToServer(80, kSyn, "", 100);
    const std::string first = Get("/a");
    const uint16_t first_volume = ToServer(80, kData, first, 101);
    AdvanceSeconds(1);
    EXPECT_TRUE(Rows().empty());
    const std::string second = Get("/B");
    ToServer(80, kData, second, 101 + static_cast<uint32_t>(first.size()));
    auto rows = Rows();
    ASSERT_EQ(rows.size(), 1u) << "the second URL ends the first one's row";
    EXPECT_STREQ(rows[0].url, "/a");
    EXPECT_EQ(rows[0].volume, first_volume);
    EXPECT_EQ(rows[0].duration, 1) << "at least one second";

    ToServer(80, kData, Get("/b"), 500);  // the same URL in another case
    engine::FlushAllSessions();
    rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_STREQ(rows[1].url, "/B");
}

TEST_F(WebSessions, a_repeated_syn_writes_the_previous_row_and_starts_anew) {
    ToServer(80, kSyn, "", 100);
    ToServer(80, kData, Get("/first"), 101);
    EXPECT_TRUE(Rows().empty());
    ToServer(80, kSyn, "", 7000);
    ASSERT_EQ(Rows().size(), 1u);
    EXPECT_STREQ(Rows()[0].url, "/first");
    engine::FlushAllSessions();
    EXPECT_EQ(Rows().size(), 1u) << "the new session has no URL yet";
}

TEST_F(WebSessions, an_evicted_session_is_written_exactly_once) {
    // Two sessions fit: the third connection takes the oldest one's slot.
    engine::Tables().url_connections().Init(2);
    ToServer(80, kData, Get("/evicted"), 101, 41000);
    ToServer(80, kSyn, "", 100, 41001);
    EXPECT_TRUE(Rows().empty());
    ToServer(80, kSyn, "", 100, 41002);
    ASSERT_EQ(Rows().size(), 1u);
    EXPECT_STREQ(Rows()[0].url, "/evicted");
    EXPECT_FALSE(HasSession(41000, 80));

    AdvanceSeconds(1000);
    engine::FlushIdleSessions(engine::GetTimeNow());
    engine::FlushAllSessions();
    EXPECT_EQ(Rows().size(), 1u);
}

TEST_F(WebSessions, the_engines_stop_writes_a_session_that_saw_no_fin) {
    // The first frame seen is the request: the session starts with it.
    const uint16_t volume = ToServer(80, kData, Get("/going"), 101);
    ToClient(80, kData, "HTTP/1.0 200 OK\r\n\r\n", 900);
    EXPECT_TRUE(Rows().empty());
    engine::DefaultAccessLogCalls().CloseAccessLogRecordset();
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_STREQ(rows[0].url, "/going");
    EXPECT_EQ(rows[0].source, NodeId(kHost));
    EXPECT_GT(rows[0].volume, volume);
    EXPECT_EQ(rows[0].duration, 1) << "no time passed: written as one second";
}

TEST_F(WebSessions, a_session_begun_on_a_resolved_connection_takes_the_ends_the_entry_holds) {
    // The resolution gives the ends IDs that the fake identities never would: the site's end
    // sorts first in the key.
    constexpr uint32_t kResolvedSite = 0x80007777;
    constexpr uint32_t kResolvedHost = 0x00017777;
    ids_[kSite] = kResolvedSite;
    ids_[kHost] = kResolvedHost;
    const struct {
        const char* name;
        int64_t idle_seconds;  // before the frame that begins the session again
        uint32_t source;
    } cases[] = {
        {"the entry's ends", 1, kResolvedHost},
        // An entry idle for over an hour is handed over: its ends are resolved anew, and the
        // session looks them up.
        {"a hand-over looks the ends up", 3700, NodeId(kHost)},
    };
    uint16_t port = 41000;
    for (const auto& c : cases) {
        engine::Tables().url_connections().Init(2);
        ToServer(80, kSyn, "", 100, port);
        ToServer(80, kData, "data", 101, port);
        // Two other connections take both session slots; the first one's entry stays resolved.
        ToServer(80, kSyn, "", 100, static_cast<uint16_t>(port + 1));
        ToServer(80, kSyn, "", 100, static_cast<uint16_t>(port + 2));
        ASSERT_FALSE(HasSession(port, 80)) << c.name;
        AdvanceSeconds(c.idle_seconds);
        ToServer(80, kData, "more data", 105, port);
        ToServer(80, kData, Get("/again"), 114, port);
        engine::FlushAllSessions();
        const auto rows = Rows();
        ASSERT_FALSE(rows.empty()) << c.name;
        EXPECT_STREQ(rows.back().url, "/again") << c.name;
        EXPECT_EQ(rows.back().source, c.source) << c.name;
        // The request names the site anew: the destination is looked up by its name.
        EXPECT_EQ(rows.back().destination, SiteId("www.example.com")) << c.name;
        port = static_cast<uint16_t>(port + 10);
    }
}

TEST_F(WebSessions, in_block_only_mode_no_session_is_tracked) {
    context_.settings.block_only_mode = true;
    ToServer(80, kSyn, "", 100);
    ToServer(80, kData, Get("/index.html"), 101);
    EXPECT_FALSE(HasSession(kClientPort, 80));
    engine::FlushAllSessions();
    EXPECT_TRUE(Rows().empty());
}

TEST_F(WebSessions, idle_sessions_are_flushed_after_300_seconds) {
    ToServer(80, kData, Get("/old"), 101, 41000);
    AdvanceSeconds(200);
    ToServer(80, kData, Get("/recent"), 101, 41001);
    AdvanceSeconds(101);
    engine::FlushIdleSessions(engine::GetTimeNow());
    ASSERT_EQ(Rows().size(), 1u);
    EXPECT_STREQ(Rows()[0].url, "/old");
    AdvanceSeconds(200);
    engine::DefaultAccessLogCalls().FlushIdleSessions(engine::GetTimeNow());
    ASSERT_EQ(Rows().size(), 2u);
    EXPECT_STREQ(Rows()[1].url, "/recent");
}

TEST_F(WebSessions, udp_adds_to_an_existing_session_and_never_makes_one) {
    UdpToServer(7000, "media", 41000);
    EXPECT_FALSE(HasSession(41000, 7000));

    uint32_t volume = ToServer(7000, kData, Get("/stream"), 101, 41000);
    volume += UdpToServer(7000, "media", 41000);
    engine::FlushAllSessions();
    ASSERT_EQ(Rows().size(), 1u);
    EXPECT_EQ(Rows()[0].volume, static_cast<int32_t>(volume));
}

TEST_F(WebSessions, excluded_addresses_and_sessions_without_url_write_nothing) {
    excluded_.insert(kSite);
    ToServer(80, kData, Get("/hidden"), 101, 41000);
    ToServer(80, kData, "not a request", 101, 41001);
    engine::FlushAllSessions();
    EXPECT_TRUE(Rows().empty());
}

TEST_F(WebSessions, nothing_is_tracked_in_block_only_mode) {
    context_.settings.block_only_mode = true;
    ToServer(80, kSyn, "", 100);
    ToServer(80, kData, Get("/blocked-only"), 101);
    ToClient(80, kAck | kFin, "", 900);
    ToServer(80, kAck | kFin, "", 200);
    EXPECT_FALSE(HasSession(kClientPort, 80));
    engine::FlushAllSessions();
    EXPECT_TRUE(Rows().empty());
}

}  // namespace
}  // namespace test_sessions
