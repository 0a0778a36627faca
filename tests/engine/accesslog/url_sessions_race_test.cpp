// Two analysis threads follow their own conversations into one URL connection table, fewer slots
// than conversations alive, while another thread flushes idle sessions: every conversation's
// request is written exactly once, and each row is whole (its URL, ends and a volume that some
// prefix of its frames adds up to).

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/accesslog/session_calls.h"
#include "engine/accesslog/url_sessions.h"
#include "engine/decode/frame_facts.h"
#include "engine/decode/frame_headers.h"
#include "engine/decode/frame_key.h"
#include "engine/recognisers/web_recognition.h"
#include "engine/tables/stream_table.h"
#include "engine/tables/url_connection_table.h"
#include "tests/engine/decode/frames/frame_builder.h"

namespace test_frames {
namespace {

constexpr int kThreads = 2;
constexpr int kConversations = 300;  // per thread
constexpr int kAlive = 12;           // conversations a thread interleaves
constexpr int kReplies = 6;
constexpr int kSlots = 16;

const uint32_t kServer = Ip(93, 184, 216, 34);

uint32_t ClientAddress(int thread) {
    return Ip(192, 168, 1, uint8_t(20 + thread));
}
uint16_t ClientPort(int thread, int conversation) {
    return uint16_t(20000 + thread * 1000 + conversation);
}
std::string Url(int thread, int conversation) {
    return "/t" + std::to_string(thread) + "/c" + std::to_string(conversation);
}

// One frame through the steps before TrackSession, as the decoder prepares it.
class FrameRun {
  public:
    FrameRun(const Bytes& frame, engine::ConnectionTable& table, uint32_t now)
        : record_(12 + frame.size() + 1, 0), facts_(capture::CaptureRecord(record_)) {
        const auto record_length = static_cast<uint16_t>(record_.size());
        const auto frame_length = static_cast<uint16_t>(frame.size());
        std::memcpy(record_.data() + 8, &record_length, 2);
        std::memcpy(record_.data() + 10, &frame_length, 2);
        std::memcpy(record_.data() + 12, frame.data(), frame.size());
        facts_.table = &table;
        facts_.now = now;
        EXPECT_TRUE(
            engine::ParseFrameHeaders({record_.data() + 12, frame.size()}, {}, facts_.frame));
        uint32_t source;
        std::memcpy(&source, facts_.frame.src_net, 4);
        facts_.src_local = source != kServer;
        facts_.dst_local = !facts_.src_local;
        engine::StartKey(facts_);
        facts_.app_type = facts_.frame.kind;
        facts_.swapped = engine::NormalizeKey(facts_.key);
        engine::ConnectionTable::Locked locked(table);
        facts_.slot = locked.FindOrInsert(facts_.key, false).slot;
    }
    engine::FrameFacts& facts() { return facts_; }

  private:
    Bytes record_;
    engine::FrameFacts facts_;
};

struct Conversation {
    int index = 0;
    int sent = 0;               // frames so far
    std::vector<Bytes> frames;  // request, replies, the server's FIN, the client's FIN
    std::set<int32_t> volumes;  // what each prefix of the frames adds up to, from the request
};

Conversation Make(int thread, int index) {
    Conversation c;
    c.index = index;
    const Mac client_mac = MacOf(uint8_t(0x10 + thread));
    const uint32_t client = ClientAddress(thread);
    const uint16_t port = ClientPort(thread, index);
    const std::string request =
        "GET " + Url(thread, index) + " HTTP/1.0\r\nHost: example.org\r\n\r\n";
    c.frames.push_back(
        EthernetII(MacOf(1), client_mac, kTypeIp,
                   Ipv4(client, kServer, 6, Tcp(port, 80, kAck | kPsh, Text(request), 101))));
    for (int r = 0; r < kReplies; ++r) {
        c.frames.push_back(EthernetII(
            client_mac, MacOf(1), kTypeIp,
            Ipv4(kServer, client, 6,
                 Tcp(80, port, kAck, Text(std::string(100, 'r')), uint32_t(5000 + 100 * r)))));
    }
    c.frames.push_back(EthernetII(
        client_mac, MacOf(1), kTypeIp,
        Ipv4(kServer, client, 6, Tcp(80, port, kAck | kFin, {}, 5000 + 100 * kReplies))));
    c.frames.push_back(EthernetII(
        MacOf(1), client_mac, kTypeIp,
        Ipv4(client, kServer, 6, Tcp(port, 80, kAck | kFin, {}, 101 + uint32_t(request.size())))));
    int32_t volume = 0;
    for (const Bytes& frame : c.frames) {
        volume += int32_t(frame.size());
        c.volumes.insert(volume);
    }
    return c;
}

TEST(UrlSessionsRace, each_conversation_is_written_once_and_whole) {
    engine::StreamTable streams;
    ASSERT_TRUE(streams.Init(16));
    engine::UrlConnectionTable sessions(streams);
    ASSERT_TRUE(sessions.Init(kSlots));
    engine::InstallSessionFlush(sessions);

    std::mutex lock;
    std::vector<engine::AccessLogRecord> rows;
    const engine::SessionCalls saved = engine::SessionSeam();
    engine::SessionCalls& calls = engine::SessionSeam();
    calls.GetNodeID = [](uint32_t address, const uint8_t*) { return address; };
    calls.GetSiteID = [](std::string_view, engine::PreloadCache*) { return 0x80000001u; };
    calls.IsExcludedAddress = [](uint32_t) { return false; };
    calls.AddRecord = [&](const engine::AccessLogRecord& record, uint64_t& mark) {
        std::lock_guard<std::mutex> hold(lock);
        if (mark != 0) return false;
        mark = 1;
        rows.push_back(record);
        return true;
    };

    std::atomic<uint32_t> clock{1000};
    std::atomic<bool> done{false};
    std::vector<std::map<int, Conversation>> fed(kThreads);
    std::thread flusher([&] {
        while (!done.load())
            engine::FlushIdleSessions(sessions, clock.load() + engine::kSessionIdleSeconds);
    });
    std::vector<std::thread> analysers;
    for (int t = 0; t < kThreads; ++t) {
        analysers.emplace_back([&, t] {
            engine::ConnectionTable table;  // each thread's own, as with a preload cache
            EXPECT_TRUE(table.Init(64));
            std::vector<Conversation> alive;
            int next = 0;
            while (next < kConversations || !alive.empty()) {
                while (int(alive.size()) < kAlive && next < kConversations)
                    alive.push_back(Make(t, next++));
                for (size_t i = 0; i < alive.size();) {
                    Conversation& c = alive[i];
                    FrameRun run(c.frames[size_t(c.sent)], table, clock.fetch_add(1));
                    engine::RecogniseApplication(run.facts());
                    engine::TrackSession(run.facts(), sessions);
                    if (++c.sent == int(c.frames.size())) {
                        fed[size_t(t)].emplace(c.index, std::move(c));
                        alive.erase(alive.begin() + long(i));
                    } else {
                        ++i;
                    }
                }
            }
        });
    }
    for (std::thread& thread : analysers) thread.join();
    done = true;
    flusher.join();
    engine::FlushAllSessions(sessions);
    engine::SessionSeam() = saved;

    ASSERT_EQ(rows.size(), size_t(kThreads * kConversations));
    std::set<std::string> urls;
    for (const engine::AccessLogRecord& row : rows) {
        const std::string url = row.url;
        EXPECT_TRUE(urls.insert(url).second) << url << " written twice";
        int t = -1, index = -1;
        ASSERT_EQ(std::sscanf(row.url, "/t%d/c%d", &t, &index), 2) << url;
        ASSERT_TRUE(t >= 0 && t < kThreads && fed[size_t(t)].count(index)) << url;
        EXPECT_EQ(row.source, ClientAddress(t)) << url;
        EXPECT_EQ(row.destination, 0x80000001u) << url;
        EXPECT_EQ(fed[size_t(t)].at(index).volumes.count(row.volume), 1u)
            << url << " volume " << row.volume;
        EXPECT_GE(row.duration, 1) << url;
    }
}

}  // namespace
}  // namespace test_frames
