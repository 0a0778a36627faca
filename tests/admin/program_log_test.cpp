// The program's log vtl.log: its line form byte for byte (C locale, a fixed time zone and the
// fake clock), emptied by the first line of each run whoever writes it (the program, the database
// library, a shared module), appended to line by line so that lines of another program stay, and
// the database library's other hosts keeping their own form.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "admin/program_log.h"
#include "dblib/host_log.h"
#include "platform/log/module_log.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/fake_clock.h"
#include "tests/admin/admin_fixture.h"
#include "tests/support/time_zone.h"

namespace admin {
namespace {

namespace rt = platform::runtime;

class ProgramLogTest : public admin_test::AdminTest {
protected:
    void SetUp() override {
        AdminTest::SetUp();
        // Lines a program wrote before this run.
        std::ofstream(ProgramDir() + "/vtl.log") << "Mon Jan  1 00:00:00 2001: an older run\r\n";
    }
    void Append(const std::string& line) const {
        // Another program (the console) writing to the same file meanwhile.
        const pid_t pid = ::fork();
        if (pid == 0) {
            std::ofstream(ProgramDir() + "/vtl.log", std::ios::app) << line;
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
    }

    test_support::ScopedTimeZone zone_{test_support::kCentralEuropeanTime};
    // 2001-01-01 00:00:00 UTC: 01:00:00 in the zone.
    std::shared_ptr<rt::FakeClock> clock_ = std::make_shared<rt::FakeClock>();
    rt::ScopedClock scoped_clock_{clock_};
};

TEST_F(ProgramLogTest, lines_of_every_writer_take_the_programs_form_and_the_first_empties_the_file) {
    dblib::WriteLog("Failed to open database file.");
    clock_->AdvanceMilliseconds(61000);
    platform::log::ModuleLogLine("VTLDBASE.RTC");
    Append("Mon Jan  1 01:01:30 2001: Vantrel started\r\n");
    dblib::LogSystemError("service", 180, 5);
    LogSocketError("autorate", 412, 10061);
    EXPECT_EQ(Log(),
              "Mon Jan  1 01:00:00 2001: Failed to open database file.\r\n"
              "Mon Jan  1 01:01:01 2001: VTLDBASE.RTC\r\n"
              "Mon Jan  1 01:01:30 2001: Vantrel started\r\n"
              "Mon Jan  1 01:01:01 2001: service line 180 Access is denied.\r\n"
              "Mon Jan  1 01:01:01 2001: Socket error 10061 in file autorate line 412\r\n");
}

TEST_F(ProgramLogTest, the_next_run_empties_the_file_again_and_later_names_write_to_the_first) {
    log_.WriteLine("first run");
    ASSERT_TRUE(log_.Path().has_value());
    // A run with its own log object: its first line, from a shared module, empties the file.
    ProgramLog second;
    InstallProgramLog(second);
    platform::log::ModuleLogLine("second run");
    dblib::WriteLog("still the program's log", "other.log");
    EXPECT_EQ(Log(),
              "Mon Jan  1 01:00:00 2001: second run\r\n"
              "Mon Jan  1 01:00:00 2001: still the program's log\r\n");
    EXPECT_EQ(test_support::ReadFile(ProgramDir() + "/other.log"), "");
    InstallProgramLog(log_);
}

TEST_F(ProgramLogTest, other_hosts_keep_the_engines_form_and_append) {
    RemoveProgramLog();
    const std::string other = ProgramDir() + "/vtldbutl.log";
    std::ofstream(other) << "kept\n";
    dblib::WriteLog("Database Merge Complete", other);
    EXPECT_EQ(test_support::ReadFile(other), "kept\nMon Jan  1 01:00:00 2001:Database Merge Complete\n");
    EXPECT_EQ(Log(), "Mon Jan  1 00:00:00 2001: an older run\r\n") << "vtl.log untouched";
    InstallProgramLog(log_);
}

TEST_F(ProgramLogTest, a_line_that_cannot_be_written_is_dropped) {
    // The log's name is a directory: nothing can be written, and nobody is told.
    ::unlink((ProgramDir() + "/vtl.log").c_str());
    ASSERT_EQ(::mkdir((ProgramDir() + "/vtl.log").c_str(), 0700), 0);
    dblib::WriteLog("lost");
    log_.WriteLine("lost too");
    EXPECT_TRUE(log_.Path().has_value());
}

}  // namespace
}  // namespace admin
