// The driver's event codes, their statuses and places, and the entries a failing step writes.
#include "drivers/nt/driver_events.h"

#include <gtest/gtest.h>

#include "platform/log/event_log.h"

namespace {

using driver::DriverEventLog;
using platform::log::EventLogEntry;

TEST(DriverEvents, codes_map_to_their_statuses_and_places) {
    struct Case {
        std::uint32_t code;
        std::uint32_t status;
        std::uint32_t place;
    };
    const Case cases[] = {
        {101, 0xC0000017, 0},   {102, 0xC0000033, 738}, {103, 0xC0000034, 0},   {104, 0xC0000037, 0},
        {105, 0xC0000035, 832}, {106, 0xC0000039, 0},   {107, 0xC000003A, 1393}, {108, 0xC000003B, 846},
        {109, 0xC000003C, 416}, {110, 0xC000003D, 494}, {111, 0xC000003E, 523},  {112, 0xC0000040, 203},
        {113, 0xC0000041, 209}, {114, 0xC0000042, 220}, {115, 0xC0000043, 251},  {116, 0xC0000044, 259},
        {100, 0, 0},            {117, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(driver::EventStatus(c.code), c.status) << c.code;
        EXPECT_EQ(driver::EventPlace(c.code), c.place) << c.code;
    }
}

TEST(DriverEvents, entry_and_summary_texts) {
    EXPECT_EQ(driver::AdapterEntryText("eth0", 1, "10.0.0.2"), "eth0,1,10.0.0.2");
    EXPECT_EQ(driver::AdapterEntryText("eth0", 0, ""), "eth0,0");
    EXPECT_EQ(driver::SummaryText(109, 416, 0xC000003C, 3, 2, "eth1"), "109,416,C000003C,3,2,eth1");
    EXPECT_EQ(driver::SummaryText(112, 203, 0xC0000040, 0, 0, ""), "112,203,C0000040,0,0,");
    // At most 49 characters.
    const std::string summary = driver::SummaryText(107, 1393, 0xC000003A, 11, 11, std::string(39, 'x'));
    EXPECT_EQ(summary, "107,1393,C000003A,11,11," + std::string(25, 'x'));
    EXPECT_EQ(summary.size(), 49u);
    EXPECT_EQ(driver::AdapterEntryText(std::string(45, 'a'), 1, "192.168.100.100").size(), 49u);
}

TEST(DriverEvents, a_logged_event_writes_the_adapters_then_the_summary_and_sets_the_load_status) {
    platform::log::EventLogCapture capture;
    DriverEventLog log;
    log.SetConfigured("10.0.0.9");
    for (int i = 0; i < 10; ++i) log.RecordAdapter("if" + std::to_string(i) + ",0");
    log.SetSelected(10);
    EXPECT_EQ(log.load_status(), 0u);
    log.LogDriverEvent(111);

    std::vector<EventLogEntry> expected;
    for (int i = 0; i < 8; ++i) expected.push_back({"vtlsrv", 0xC0000033, {"if" + std::to_string(i) + ",0"}});
    expected.push_back({"vtlsrv", 0xC000003E, {"111,523,C000003E,10,10,10.0.0.9"}});
    EXPECT_EQ(capture.Entries(), expected);
    EXPECT_EQ(log.load_status(), 0xC000003Eu);
    EXPECT_EQ(log.last_code(), 111u);

    log.ClearAdapters();
    EXPECT_TRUE(log.adapters().empty());
    EXPECT_EQ(log.walked(), 0u);
    EXPECT_EQ(log.selected(), 0u);
}

}  // namespace
