#include "platform/log/log_line.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/platform/log/log_fixture.h"

namespace platform::log {
namespace {

using LogLineTest = LogTest;

TEST_F(LogLineTest, each_form_byte_for_byte) {
    struct Case {
        LineForm form;
        const char* text;
        const char* line;
    };
    const Case cases[] = {
        {LineForm::kTimeColon, "VTLDATA startup 5 ms",
         "Mon Jan  1 01:00:00 2001:VTLDATA startup 5 ms\n"},
        {LineForm::kTimeColonBlankCrLf, "Vantrel started",
         "Mon Jan  1 01:00:00 2001: Vantrel started\r\n"},
        {LineForm::kTextOnly, "Windows Version 4.0", "Windows Version 4.0\n"},
        {LineForm::kTimeColon, "", "Mon Jan  1 01:00:00 2001:\n"},
        // Texts go in as they are: a "%" is no format.
        {LineForm::kTimeColon, "100% %s %n", "Mon Jan  1 01:00:00 2001:100% %s %n\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatLogLine(c.form, c.text), c.line) << c.text;
    }
}

// Texts learned from the network cannot forge a line: every control character inside the text
// becomes '?'; line feeds that end the text (the system's own texts may) stay.
TEST_F(LogLineTest, control_characters_inside_a_text_are_replaced) {
    struct Case {
        std::string text;
        std::string line;
    };
    const Case cases[] = {
        {"Name evil.example\r\nMon Jan  1 01:00:00 2001:Forged",
         "Mon Jan  1 01:00:00 2001:Name evil.example??Mon Jan  1 01:00:00 2001:Forged\n"},
        {"tab\there, bell\a, nul " + std::string(1, '\0') + ", del \x7F, esc \x1B[2J",
         "Mon Jan  1 01:00:00 2001:tab?here, bell?, nul ?, del ?, esc ?[2J\n"},
        {"ends with a line feed\n", "Mon Jan  1 01:00:00 2001:ends with a line feed\n\n"},
        {"cr before the end\r\n", "Mon Jan  1 01:00:00 2001:cr before the end?\n\n"},
        {"\n\nForged", "Mon Jan  1 01:00:00 2001:??Forged\n"},
        {"caf\xE9 \x80\x9F kept", "Mon Jan  1 01:00:00 2001:caf\xE9 \x80\x9F kept\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatLogLine(LineForm::kTimeColon, c.text), c.line) << c.text;
    }
    EXPECT_EQ(FormatLogLine(LineForm::kTimeColonBlankCrLf, "a\rb"), "Mon Jan  1 01:00:00 2001: a?b\r\n");
    EXPECT_EQ(FormatLogLine(LineForm::kTextOnly, "a\nb"), "a?b\n");
}

TEST_F(LogLineTest, time_is_local_and_follows_the_clock) {
    // 2001-07-01 12:00:00 UTC is 14:00 summer time.
    clock_->SetSystemTime(runtime::UnixSecondsToFileTime(993988800));
    EXPECT_EQ(CurrentLocalTimeText(), "Sun Jul  1 14:00:00 2001");
    clock_->AdvanceMilliseconds(61'999);
    EXPECT_EQ(CurrentLocalTimeText(), "Sun Jul  1 14:01:01 2001");
    EXPECT_EQ(LocalTimeText(k2001 - 1), "Mon Jan  1 00:59:59 2001");
}

}  // namespace
}  // namespace platform::log
