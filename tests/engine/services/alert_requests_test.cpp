// The alert and bandwidth requests over loopback, against vtldata.ini: records byte for byte as
// their tables lay them out, the refusals of short data, and what BlockOnlyMode leaves of the
// alert and schedule requests.

#include <bit>
#include <string>

#include "engine/core/engine_settings.h"
#include "engine/services/alert_settings.h"
#include "engine/services/schedule_table_seam.h"
#include "tests/engine/services/console_requests_fixture.h"

namespace engine_test {
namespace {

constexpr std::uint16_t kGetNextSchedule = 9;
constexpr std::uint16_t kSaveSchedule = 10;
constexpr std::uint16_t kDeleteSchedule = 11;
constexpr std::uint16_t kGetScheduleCount = 8;
constexpr std::uint16_t kGetAlertCount = 19;
constexpr std::uint16_t kGetNextAlert = 20;
constexpr std::uint16_t kSaveAlert = 21;
constexpr std::uint16_t kGetBandwidth = 22;
constexpr std::uint16_t kSetBandwidth = 23;

struct Alert {
    std::uint32_t id = 0;
    std::int32_t type = 0;
    std::string name;
    std::uint32_t enable = 0;
    std::uint32_t from = 0;
    std::uint32_t to = 1439;
    std::uint32_t freq = 1;
    std::uint32_t when = 0;
    double threshold = 0;
    std::string email;
};

void PutLe(Bytes& b, std::size_t at, std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The 132-byte AlertEntry as its table lays it out, little-endian.
Bytes AlertBytes(const Alert& a) {
    Bytes b(132, 0);
    PutLe(b, 0, a.id, 4);
    PutLe(b, 4, static_cast<std::uint32_t>(a.type), 4);
    std::copy(a.name.begin(), a.name.end(), b.begin() + 8);
    PutLe(b, 40, a.enable, 4);
    PutLe(b, 44, a.from, 4);
    PutLe(b, 48, a.to, 4);
    PutLe(b, 52, a.freq, 4);
    PutLe(b, 56, a.when, 4);
    PutLe(b, 60, std::bit_cast<std::uint64_t>(a.threshold), 8);
    std::copy(a.email.begin(), a.email.end(), b.begin() + 68);
    return b;
}

constexpr char kAlerts[] =
    "[Alert]\r\n1=\r\n2=\r\n"
    "[Alert1]\r\nType=0\r\nName=Node Usage\r\nEnable=0\r\nFrom=0\r\nTo=1439\r\nFreq=1\r\nWhen=0\r\n"
    "Threshold=0.000000\r\nEmail=\r\n"
    "[Alert2]\r\nType=1\r\nName=New Sites\r\nEnable=1\r\nWhen=480\r\nEmail=ops@example.com\r\n";

class AlertRequestsTest : public RequestsTest {
protected:
    void SetUp() override {
        RequestsTest::SetUp();
        engine::ScheduleTableSeam() = engine::ScheduleTableCalls{
            [](std::uint32_t) {}, [](std::uint32_t, bool) {}, [](std::uint32_t) {}};
        machine_root_.WriteSettings(kAlerts);
    }
    void TearDown() override {
        RequestsTest::TearDown();
        engine::ScheduleTableSeam() = engine::DefaultScheduleTableCalls();
    }

    std::string SettingsText() const { return test_support::ReadFile(machine_root_.SettingsFile()); }
};

TEST_F(AlertRequestsTest, TheAlertsAreCountedAndWalkedInTheirOrder) {
    EXPECT_EQ(Exchange(kGetAlertCount, {}, 0x10), Reply(0x11, U32Le(2)) + Reply(0x12, {}));
    const Alert first{1, 0, "Node Usage", 0, 0, 1439, 1, 0, 0, ""};
    EXPECT_EQ(Exchange(kGetNextAlert, U32Le(0), 0x20), Reply(0x21, U32Le(1) + AlertBytes(first)) + Reply(0x22, {}));
    Alert second{2, 1, "New Sites", 1, 0, 1439, 1, 480, 0, "ops@example.com"};
    EXPECT_EQ(Exchange(kGetNextAlert, U32Le(1) + Bytes{7, 7}, 3), Reply(4, U32Le(1) + AlertBytes(second)) + Reply(5, {}));
    // After the last one: 0, the id asked for and zeros, 136 bytes.
    EXPECT_EQ(Exchange(kGetNextAlert, U32Le(2), 3), Reply(4, U32Le(0) + U32Le(2) + Bytes(128, 0)) + Reply(5, {}));
}

TEST_F(AlertRequestsTest, ShortDataIsError1AndStoresNothing) {
    EXPECT_EQ(Exchange(kGetNextAlert, Bytes(3, 0), 1), ErrorReply(2, "1"));
    const Alert changed{1, 0, "Node Usage", 1, 60, 1200, 2, 0, 2.5, "boss@example.com"};
    const Bytes record = AlertBytes(changed);
    EXPECT_EQ(Exchange(kSaveAlert, Bytes(record.begin(), record.end() - 1), 1), ErrorReply(2, "1"));
    EXPECT_EQ(SettingsText(), kAlerts);
    EXPECT_EQ(Exchange(kSetBandwidth, Bytes(11, 1), 1), ErrorReply(2, "1"));
    EXPECT_EQ(SettingsText(), kAlerts);
}

TEST_F(AlertRequestsTest, SaveAlertStoresTheRecordOrAnswers0) {
    const Alert changed{1, 0, "Node Usage", 1, 60, 1200, 2, 0, 2.5, "boss@example.com"};
    EXPECT_EQ(Exchange(kSaveAlert, AlertBytes(changed), 1), Reply(2, U32Le(1)) + Reply(3, {}));
    EXPECT_EQ(Exchange(kGetNextAlert, U32Le(0), 1), Reply(2, U32Le(1) + AlertBytes(changed)) + Reply(3, {}));

    Alert no_id = changed;
    no_id.id = 0;
    EXPECT_EQ(Exchange(kSaveAlert, AlertBytes(no_id), 1), Reply(2, U32Le(0)) + Reply(3, {}));
    Alert two_lines = changed;
    two_lines.email = "a@example.com\r\nb@example.com";
    const std::string before = SettingsText();
    EXPECT_EQ(Exchange(kSaveAlert, AlertBytes(two_lines), 1), Reply(2, U32Le(0)) + Reply(3, {}));
    EXPECT_EQ(SettingsText(), before);
}

TEST_F(AlertRequestsTest, TheBandwidthHasItsDefaultsAndIsStored) {
    EXPECT_EQ(Exchange(kGetBandwidth, {}, 1),
              Reply(2, U32Le(1) + U32Le(1543000) + U32Le(50) + U32Le(30)) + Reply(3, {}));
    EXPECT_EQ(Exchange(kSetBandwidth, U32Le(64000) + U32Le(80) + U32Le(60) + Bytes{1}, 1),
              Reply(2, U32Le(1)) + Reply(3, {}));
    EXPECT_EQ(machine_root_.Settings().GetString("Config", "WANBandwidth"), "64000");
    EXPECT_EQ(Exchange(kGetBandwidth, {}, 1),
              Reply(2, U32Le(1) + U32Le(64000) + U32Le(80) + U32Le(60)) + Reply(3, {}));
}

TEST_F(AlertRequestsTest, StoresTheSettingsFileCannotTakeAreAnswered0) {
    // A settings file in a folder that is not there: every write fails.
    engine::Settings().SettingsFile = machine_root_.ProgramDir() + "/missing/vtldata.ini";
    EXPECT_EQ(Exchange(kSetBandwidth, U32Le(64000) + U32Le(80) + U32Le(60), 1), Reply(2, U32Le(0)) + Reply(3, {}));
    const Alert alert{1, 0, "Node Usage", 1, 0, 1439, 1, 0, 0, ""};
    EXPECT_EQ(Exchange(kSaveAlert, AlertBytes(alert), 1), Reply(2, U32Le(0)) + Reply(3, {}));
    EXPECT_EQ(Exchange(kDeleteSchedule, U32Be(1), 1), Reply(2, U32Be(0)) + Reply(3, {}));
}

TEST_F(AlertRequestsTest, BlockOnlyModeCountsNothingAndRefusesTheAlertAndScheduleRequests) {
    engine::Settings().BlockOnlyMode = 1;
    EXPECT_EQ(Exchange(kGetAlertCount), Reply(2, U32Le(0)) + Reply(3, {}));
    EXPECT_EQ(Exchange(kGetScheduleCount), Reply(2, U32Be(0)) + Reply(3, {}));
    const Bytes schedule = Bytes(124, 0) + Text("1 0:0:0 0 0 1 0 0 1:0:0 -1 0 0 10 0 0");
    const Alert alert{1, 0, "Node Usage", 1, 0, 1439, 1, 0, 0, ""};
    struct Case {
        std::uint16_t code;
        Bytes data;
    };
    const Case cases[] = {
        {kGetNextSchedule, schedule}, {kSaveSchedule, schedule}, {kDeleteSchedule, U32Be(1)},
        {kGetNextAlert, U32Le(0)},    {kSaveAlert, AlertBytes(alert)},
    };
    for (const Case& c : cases) EXPECT_EQ(Exchange(c.code, c.data), ErrorReply(2, "5")) << c.code;
    EXPECT_EQ(SettingsText(), kAlerts);
    // The bandwidth is served.
    EXPECT_EQ(Exchange(kGetBandwidth), Reply(2, U32Le(1) + U32Le(1543000) + U32Le(50) + U32Le(30)) + Reply(3, {}));
}

}  // namespace
}  // namespace engine_test
