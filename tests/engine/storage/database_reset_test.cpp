#include "engine/storage/database_reset.h"

#include <gtest/gtest.h>

#include "tests/engine/storage/stats_test_support.h"

namespace engine_test {
namespace {

using engine::kNoReset;
using engine::NextResetTime;

class DatabaseResetTest : public StatsFileTest {};

TEST_F(DatabaseResetTest, NextResetForEveryInterval) {
    // 2001-06-16 is a Saturday; the last reset was at 04:05:37 that day.
    const DBTime saturday = Local(2001, 6, 16, 4, 5, 37);
    struct Case {
        const char* what;
        uint32_t interval;
        DBTime last;
        DBTime expected;
    };
    const Case cases[] = {
        {"none", 0, saturday, kNoReset},
        {"daily", 1, saturday, Local(2001, 6, 17, 23, 59, 37)},
        {"weekly: the Sunday after", 2, saturday, Local(2001, 6, 17, 23, 59, 37)},
        {"weekly from a Sunday: a week on", 2, Local(2001, 6, 17, 1), Local(2001, 6, 24, 23, 59)},
        {"monthly", 3, saturday, Local(2001, 7, 1, 23, 59, 37)},
        {"monthly in December", 3, Local(2001, 12, 31, 23, 59), Local(2002, 1, 1, 23, 59)},
        {"every two months from February", 4, Local(2001, 2, 10), Local(2001, 3, 1, 23, 59)},
        {"every two months from March", 4, Local(2001, 3, 10), Local(2001, 5, 1, 23, 59)},
        {"every two months from November", 4, Local(2001, 11, 10), Local(2002, 1, 1, 23, 59)},
        {"quarterly", 5, saturday, Local(2001, 7, 1, 23, 59, 37)},
        {"quarterly from July", 5, Local(2001, 7, 1, 12), Local(2001, 10, 1, 23, 59)},
        {"quarterly from December", 5, Local(2001, 12, 1), Local(2002, 1, 1, 23, 59)},
        {"Monday from a Saturday", 0x40000, saturday, Local(2001, 6, 18, 23, 59, 37)},
        {"Saturday from a Saturday: a week on", 0x10000, saturday,
         Local(2001, 6, 23, 23, 59, 37)},
        {"Friday or Sunday from a Saturday", 0x420000, saturday, Local(2001, 6, 17, 23, 59, 37)},
        {"Friday from a Saturday", 0x400000, saturday, Local(2001, 6, 22, 23, 59, 37)},
        {"6 holds no weekday", 6, saturday, kNoReset},
        {"7 holds no weekday", 7, saturday, kNoReset},
        {"across the change to summer time", 1, Local(2001, 3, 24, 12), Local(2001, 3, 25, 23, 59)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NextResetTime(c.interval, c.last, 23, 59), c.expected) << c.what;
    }
    EXPECT_EQ(NextResetTime(1, saturday, 2, 30), Local(2001, 6, 17, 2, 30, 37));
}

TEST_F(DatabaseResetTest, ScheduleReadsTheDatabaseKeysAndWaitsForTheDelay) {
    const std::string settings = dir_.Join("vtldata.ini");
    const DBTime start = Local(2001, 6, 18, 23, 50);
    SetNow(start);
    dir_.WriteFile("vtldata.ini",
                   "[Database]\nResetInterval=1\nLastReset=" +
                       std::to_string(Local(2001, 6, 17, 3, 0)) +
                       "\nResetTimeofDay=23:55\n");
    engine::ResetSchedule schedule(settings);
    // Due at 23:55 on the 18th, but not before 30 minutes after the first question.
    EXPECT_EQ(schedule.Next(), start + 30 * 60);

    // The delay is read once; the other keys at every question.
    dir_.WriteFile("vtldata.ini",
                   "[Database]\nResetInterval=1\nLastReset=" +
                       std::to_string(Local(2001, 6, 19, 3, 0)) +
                       "\nResetDelay=600\nResetTimeofDay=4:10\n");
    SetNow(start + 3600);
    EXPECT_EQ(schedule.Next(), Local(2001, 6, 20, 4, 10));

    dir_.WriteFile("vtldata.ini", "[Database]\nResetInterval=0\n");
    EXPECT_EQ(schedule.Next(), kNoReset);
    dir_.WriteFile("vtldata.ini", "[Database]\nResetInterval=6\n");
    EXPECT_EQ(schedule.Next(), kNoReset);
}

TEST_F(DatabaseResetTest, DefaultTimeOfDayAndDelay) {
    SetNow(Local(2001, 6, 18, 12, 0));
    engine::ResetSchedule schedule(dir_.Join("vtldata.ini"));
    // Weekly after Thursday the 14th: Sunday 23:59, long past: the end of the delay.
    dir_.WriteFile("vtldata.ini", "[Database]\nResetInterval=2\nLastReset=" +
                                      std::to_string(Local(2001, 6, 14, 8, 0)) + "\n");
    EXPECT_EQ(schedule.Next(), Local(2001, 6, 18, 12, 30));
    dir_.WriteFile("vtldata.ini", "[Database]\nResetInterval=2\nLastReset=" +
                                      std::to_string(Local(2001, 6, 18, 8, 0)) + "\n");
    EXPECT_EQ(schedule.Next(), Local(2001, 6, 24, 23, 59));
}

}  // namespace
}  // namespace engine_test
