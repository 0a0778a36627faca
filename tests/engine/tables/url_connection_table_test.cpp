#include "engine/tables/url_connection_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace engine {
namespace {

UrlKey Key(uint32_t a, uint16_t port) {
    return UrlKey{a, 0x0A0A0A0A, port, 80};
}

struct Evicted {
    UrlKey key;
    uint32_t stream_ref;
    int32_t volume;
};

class UrlConnectionTableTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(streams_.Init(8));
        ASSERT_TRUE(sessions_.Init(2));
        sessions_.SetEvictionHook([this](UrlConnection& s) {
            evicted_.push_back({s.key, s.stream_ref, s.record.volume});
        });
    }

    int32_t Start(const UrlKey& key, int32_t volume, int32_t stream_slot = -1) {
        UrlConnectionTable::Locked t(sessions_);
        const int32_t s = t.Insert(key);
        if (s >= 0) {
            t.session(s).pending = 1;
            t.session(s).record.volume = volume;
            t.session(s).stream_ref = SlotRef(stream_slot);
        }
        return s;
    }

    StreamTable streams_;
    UrlConnectionTable sessions_{streams_};
    std::vector<Evicted> evicted_;
};

TEST_F(UrlConnectionTableTest, EvictedSessionRunsTheHookExactlyOnce) {
    Start(Key(1, 1000), 111);
    Start(Key(2, 1001), 222);
    EXPECT_TRUE(evicted_.empty()) << "never-used slots hold no session";
    Start(Key(3, 1002), 333);
    ASSERT_EQ(evicted_.size(), 1u);
    const UrlKey first = Key(1, 1000);
    EXPECT_EQ(std::memcmp(&evicted_[0].key, &first, sizeof(UrlKey)), 0);
    EXPECT_EQ(evicted_[0].volume, 111);
    Start(Key(4, 1003), 444);
    ASSERT_EQ(evicted_.size(), 2u);
    EXPECT_EQ(evicted_[1].volume, 222);

    UrlConnectionTable::Locked t(sessions_);
    EXPECT_EQ(t.Find(Key(1, 1000)), -1);
    EXPECT_EQ(t.Find(Key(2, 1001)), -1);
    ASSERT_GE(t.Find(Key(4, 1003)), 0);
    // The reused slot starts from zero but for its key.
    const UrlConnection& fresh = t.session(t.Find(Key(3, 1002)));
    EXPECT_EQ(fresh.record.volume, 333);
    EXPECT_EQ(fresh.written_mark, 0u);
}

TEST_F(UrlConnectionTableTest, EvictionMarksTheSessionsStreamInactiveAndClearsTheReference) {
    int32_t stream;
    {
        StreamTable::Locked st(streams_);
        stream = st.FindOrInsert(StreamKey{1, 0x0A0A0A0A});
        ASSERT_GE(stream, 0);
        st.entry(stream).type = 10;
        st.entry(stream).stream_kind = 3;
        st.entry(stream).active = 1;
    }
    Start(Key(1, 1000), 1, stream);
    Start(Key(2, 1001), 2);
    Start(Key(3, 1002), 3);
    ASSERT_EQ(evicted_.size(), 1u);
    EXPECT_EQ(evicted_[0].stream_ref, 0u) << "cleared before the hook runs";
    StreamTable::Locked st(streams_);
    EXPECT_EQ(st.Find(StreamKey{1, 0x0A0A0A0A}), stream);
    EXPECT_EQ(st.entry(stream).active, 0);
    EXPECT_EQ(st.entry(stream).stream_kind, 3) << "the stream still types its UDP frames";
}

TEST_F(UrlConnectionTableTest, FoundSessionBecomesTheMostRecentlyUsed) {
    Start(Key(1, 1000), 1);
    Start(Key(2, 1001), 2);
    {
        UrlConnectionTable::Locked t(sessions_);
        EXPECT_GE(t.Find(Key(1, 1000)), 0);
    }
    Start(Key(3, 1002), 3);
    ASSERT_EQ(evicted_.size(), 1u);
    EXPECT_EQ(evicted_[0].volume, 2);
}

TEST(UrlConnectionTable, WithoutSlotsNothingIsStoredNorEvicted) {
    StreamTable streams;
    UrlConnectionTable sessions(streams);
    int calls = 0;
    sessions.SetEvictionHook([&](UrlConnection&) { ++calls; });
    UrlConnectionTable::Locked t(sessions);
    EXPECT_EQ(t.Insert(Key(1, 1)), -1);
    EXPECT_EQ(t.Find(Key(1, 1)), -1);
    EXPECT_EQ(t.oldest(), -1);
    EXPECT_EQ(calls, 0);
}

TEST(SlotRef, ZeroMeansNoSlot) {
    EXPECT_EQ(SlotRef(-1), 0u);
    EXPECT_EQ(SlotRef(0), 1u);
    EXPECT_EQ(SlotOfRef(0), -1);
    EXPECT_EQ(SlotOfRef(SlotRef(6665)), 6665);
}

}  // namespace
}  // namespace engine
