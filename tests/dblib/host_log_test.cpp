// The host logging functions: the line forms under the C locale and a fixed time zone.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "dblib/host_log.h"
#include "include/records/encrypt_file.h"
#include "platform/fs/error.h"
#include "platform/log/module_log.h"
#include "tests/platform/log/log_fixture.h"

namespace platform::log {
namespace {

// The fake clock's time under the fixture's time zone, in the C locale's "%c" form.
constexpr char kStamp[] = "Mon Jan  1 01:00:00 2001:";

// One whole line as the log holds it.
std::string Line(std::string_view text) {
    std::string line(kStamp);
    line.append(text);
    line.push_back('\n');
    return line;
}

class HostLogTest : public LogTest {
protected:
    void SetUp() override {
        LogTest::SetUp();
        dblib::SetHostLogFile(log_);
    }
    void TearDown() override {
        dblib::SetHostLogFile("");
        SetModuleLogHook({});
        LogTest::TearDown();
    }
    std::string log_ = TempPath("vtldbutl.log");
};

TEST_F(HostLogTest, WriteLogAppendsTimeColonTextAndLineEnd) {
    dblib::WriteLog("Bad database file");
    dblib::WriteLog("second");
    std::string expected = Line("Bad database file");
    expected.append(Line("second"));
    EXPECT_EQ(ReadFile(log_), expected);

    const std::string other = TempPath("other.log");
    dblib::WriteLog("elsewhere", other);
    EXPECT_EQ(ReadFile(other), Line("elsewhere"));
}

TEST_F(HostLogTest, LogSystemErrorWritesSourceLineAndTheMessageText) {
    struct Case {
        uint32_t code;
        std::string text;
    } cases[] = {
        {2, platform::fs::ErrorText(2)},
        {32, platform::fs::ErrorText(32)},
        {1062, platform::fs::ErrorText(1062)},
        {platform::fs::kErrnoBit | EXDEV, std::strerror(EXDEV)},
        {99999, ""},
    };
    std::string expected;
    for (const Case& c : cases) {
        dblib::LogSystemError("dbver", 91, c.code);
        std::string text("dbver line 91 ");
        text.append(c.text);
        expected.append(Line(text));
    }
    EXPECT_EQ(ReadFile(log_), expected);
}

TEST_F(HostLogTest, LongSystemErrorLineIsCutTo1023Characters) {
    const std::string source(2000, 's');
    dblib::LogSystemError(source, 5, 2);
    EXPECT_EQ(ReadFile(log_), Line(source.substr(0, 1023)));
}

TEST_F(HostLogTest, LogInAMissingDirectoryIsSkippedAndTheCallerGoesOn) {
    dblib::SetHostLogFile(TempPath("missing/vtldbutl.log"));
    dblib::WriteLog("dropped");
    dblib::LogSystemError("dbver", 1, 2);
    dblib::SetHostLogFile(log_);
    dblib::WriteLog("kept");
    EXPECT_EQ(ReadFile(log_), Line("kept"));
}

TEST_F(HostLogTest, ModuleLinesReachTheHostsLogThroughTheHook) {
    dblib::InstallHostLogHook();
    records::EncryptFile file(256, 0x1234);
    const std::string missing = TempPath("missing/VTLDBASE.VRU");
    EXPECT_FALSE(file.Open(missing, platform::fs::Access::kRead));
    const std::string text = ReadFile(log_);
    std::string prefix(kStamp);
    prefix.append("ENCRYPT line ");
    EXPECT_NE(text.find(prefix), std::string::npos) << text;
}

}  // namespace
}  // namespace platform::log
