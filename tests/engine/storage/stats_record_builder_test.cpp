#include "engine/storage/stats_record_builder.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

constexpr DBTime kSlice = 978307200;  // a slice start
constexpr uint32_t kInterval = 900;

ConnectionEntry Entry(uint32_t id1, uint32_t id2, uint16_t kind, uint16_t port, uint16_t type,
                      uint16_t subtype, uint32_t active) {
    ConnectionEntry e{};
    e.id1 = id1;
    e.id2 = id2;
    e.kind = kind;
    e.service_port = port;
    e.type = type;
    e.subtype = subtype;
    e.active_minutes = active;
    return e;
}

TEST(StatsRecordBuilder, TypeSubtypeAndTimeFallBackAsTheTablesSay) {
    struct Case {
        const char* what;
        ConnectionEntry entry;
        uint16_t type;
        uint16_t subtype;
        DBTime time;
    };
    const Case cases[] = {
        {"type 0 takes the kind, subtype 0 the service port",
         Entry(0x10002, 0x80000005, 4, 80, 0, 0, 3), 4, 80, kSlice + 180},
        {"type and subtype of their own stay", Entry(0x10002, 0x80000005, 4, 80, 21, 7, 3), 21, 7,
         kSlice + 180},
        {"active in every minute of the slice: the slice start",
         Entry(0x10002, 0x80000005, 4, 80, 0, 0, 15), 4, 80, kSlice},
        {"14 minutes", Entry(0x10002, 0x80000005, 4, 80, 0, 0, 14), 4, 80, kSlice + 840},
        {"DNS over UDP counts seconds", Entry(0x10002, 0x80000005, 5, 53, 0, 0, 42), 5, 53,
         kSlice + 42},
        {"DNS over TCP counts seconds", Entry(0x10002, 0x80000005, 4, 53, 0, 0, 899), 4, 53,
         kSlice + 899},
        {"seconds reaching the slice end: the slice start",
         Entry(0x10002, 0x80000005, 5, 53, 0, 0, 900), 5, 53, kSlice},
        {"IPX SAP counts seconds", Entry(0x10002, 0x10003, 6, 1106, 0, 0, 42), 6, 1106,
         kSlice + 42},
        {"IPX elsewhere counts minutes", Entry(0x10002, 0x10003, 6, 1105, 0, 0, 2), 6, 1105,
         kSlice + 120},
        {"an application subtype 53 on kind 4 is DNS too", Entry(0x10002, 0x10003, 4, 80, 0, 53, 5),
         4, 53, kSlice + 5},
        {"the local broadcast node counts seconds", Entry(1, 0x10003, 5, 137, 0, 0, 30), 5, 137,
         kSlice + 30},
        {"as second ID too", Entry(0x10003, 1, 5, 137, 0, 0, 30), 5, 137, kSlice + 30},
        {"an engine event", Entry(0xFFFFFFFF, 0, 0, 6, 1, 0, 0), 1, 6, kSlice},
        {"a huge active count does not wrap", Entry(0x10002, 0x10003, 4, 80, 0, 0, 0x4444445),
         4, 80, kSlice},
    };
    for (const Case& c : cases) {
        const records::StatsRecord r = MakeStatsRecord(c.entry, kSlice, kInterval);
        EXPECT_EQ(r.type, c.type) << c.what;
        EXPECT_EQ(r.subtype, c.subtype) << c.what;
        EXPECT_EQ(r.time, c.time) << c.what;
    }
}

TEST(StatsRecordBuilder, SmallerIdComesFirstWithItsOwnVolumeWhileCountersStay) {
    ConnectionEntry e = Entry(0x80000009, 0x00030001, 4, 25, 0, 0, 1);
    e.volume1 = 1000;
    e.volume2 = static_cast<int32_t>(3000000000u);  // wrapped past 2^31
    e.data_bytes = 1;
    e.overhead_bytes = 2;
    e.error_bytes = 3;
    e.frames1 = 4;
    e.error_frames1 = 5;
    e.frames2 = 6;
    e.error_frames2 = 7;
    const records::StatsRecord r = MakeStatsRecord(e, kSlice, kInterval);
    EXPECT_EQ(r.id1, 0x00030001u);
    EXPECT_EQ(r.id2, 0x80000009u);
    EXPECT_EQ(r.volume1, -2861);
    EXPECT_EQ(r.volume2, 1000);
    EXPECT_EQ(r.frames1, 4u) << "end 1's counters are not swapped with the IDs";
    EXPECT_EQ(r.error_frames1, 5u);
    EXPECT_EQ(r.frames2, 6u);
    EXPECT_EQ(r.error_frames2, 7u);
    EXPECT_EQ(r.data_bytes, 1u);

    // A login event: the group is the second ID, its volume beside it.
    const records::StatsRecord login = MakeStatsRecord(
        [] {
            ConnectionEntry l = Entry(0xFFFFFFFF, 0, 0, 6, 1, 0, 0);
            l.volume1 = 1;
            return l;
        }(),
        kSlice, kInterval);
    EXPECT_EQ(login.id1, 0u);
    EXPECT_EQ(login.id2, 0xFFFFFFFFu);
    EXPECT_EQ(login.volume1, 0);
    EXPECT_EQ(login.volume2, 1);
}

}  // namespace
}  // namespace engine
