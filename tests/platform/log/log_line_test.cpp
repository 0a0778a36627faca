#include "platform/log/log_line.h"

#include <gtest/gtest.h>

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
