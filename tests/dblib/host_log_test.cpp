// The host logging functions: the line forms under the C locale and a fixed time zone.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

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
        dblib::SetHostLineWriter({});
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

// A host with its own line form gets each line's text and the file named, and the engine's form
// writes nothing meanwhile; without the writer the engine's form is back.
TEST_F(HostLogTest, AHostsLineWriterGetsTheTextOfEveryLine) {
    struct Received {
        std::string text;
        std::string file;
    };
    std::vector<Received> lines;
    dblib::SetHostLineWriter([&lines](std::string_view text, std::string_view file) {
        lines.push_back({std::string(text), std::string(file)});
    });
    dblib::InstallHostLogHook();

    dblib::WriteLog("Convert ID tables");
    dblib::WriteLog("elsewhere", "other.log");
    dblib::LogSystemError("dbver", 91, 2);
    // The scrambler logs the file's name, then the system error.
    const std::string missing = TempPath("missing/VTLDBASE.VRU");
    records::EncryptFile file(256, 0x1234);
    EXPECT_FALSE(file.Open(missing, platform::fs::Access::kRead));
    // A text with a line break reaches the host as it was given: the host's form decides.
    dblib::WriteLog("two\nlines");

    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0].text, "Convert ID tables");
    EXPECT_EQ(lines[0].file, "");
    EXPECT_EQ(lines[1].text, "elsewhere");
    EXPECT_EQ(lines[1].file, "other.log");
    EXPECT_EQ(lines[2].text, "dbver line 91 " + platform::fs::ErrorText(2));
    EXPECT_EQ(lines[2].file, "");
    EXPECT_EQ(lines[3].text, missing);
    EXPECT_EQ(lines[4].text.rfind("ENCRYPT line ", 0), 0u) << lines[4].text;
    EXPECT_EQ(lines[5].text, "two\nlines");
    EXPECT_EQ(ReadFile(log_), "") << "the engine's form wrote nothing";

    dblib::SetHostLineWriter({});
    dblib::WriteLog("engine form again");
    EXPECT_EQ(ReadFile(log_), Line("engine form again"));
}

}  // namespace
}  // namespace platform::log
