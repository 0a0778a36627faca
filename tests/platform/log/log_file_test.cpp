#include "platform/log/log_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/platform/log/log_fixture.h"
#include "tests/support/temp_dir.h"

namespace platform::log {
namespace {

using LogFileTest = LogTest;

TEST_F(LogFileTest, lines_are_appended_in_the_files_form) {
    const std::string path = TempPath("VTLDATA.log");
    LogFile engine(path, LineForm::kTimeColon);
    ASSERT_TRUE(engine.WriteLine("VTLDATA startup 5 ms"));
    clock_->AdvanceMilliseconds(2000);
    ASSERT_TRUE(engine.WriteLine("Behind 3 seconds"));
    EXPECT_EQ(ReadFile(path),
              "Mon Jan  1 01:00:00 2001:VTLDATA startup 5 ms\n"
              "Mon Jan  1 01:00:02 2001:Behind 3 seconds\n");

    const std::string console_path = TempPath("vtl.log");
    LogFile console(console_path, LineForm::kTimeColonBlankCrLf);
    ASSERT_TRUE(console.WriteLine("Vantrel started"));
    EXPECT_EQ(ReadFile(console_path), "Mon Jan  1 01:00:02 2001: Vantrel started\r\n");

    const std::string diag_path = TempPath("vrdiag.log");
    LogFile diag(diag_path, LineForm::kTextOnly);
    ASSERT_TRUE(diag.WriteLine("Processor: 2"));
    ASSERT_TRUE(diag.WriteLine(""));
    EXPECT_EQ(ReadFile(diag_path), "Processor: 2\n\n");
}

TEST_F(LogFileTest, file_is_reopened_for_every_line) {
    const std::string path = TempPath("vtldata.log");
    LogFile log(path, LineForm::kTextOnly);
    ASSERT_TRUE(log.WriteLine("first"));
    // Another program removes the file between two lines: the next line starts a new one.
    std::filesystem::remove(path);
    ASSERT_TRUE(log.WriteLine("second"));
    EXPECT_EQ(ReadFile(path), "second\n");
}

TEST_F(LogFileTest, empty_truncates_or_creates) {
    const std::string path = TempPath("vrdiag.log");
    LogFile log(path, LineForm::kTextOnly);
    ASSERT_TRUE(log.Empty());
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(ReadFile(path), "");
    ASSERT_TRUE(log.WriteLine("old run"));
    ASSERT_TRUE(log.Empty());
    ASSERT_TRUE(log.WriteLine("new run"));
    EXPECT_EQ(ReadFile(path), "new run\n");
}

TEST_F(LogFileTest, line_to_a_missing_directory_is_dropped_and_the_caller_goes_on) {
    LogFile lost(TempPath("no-such-dir/VTLDATA.log"), LineForm::kTimeColon);
    EXPECT_FALSE(lost.WriteLine("dropped"));
    EXPECT_FALSE(lost.Empty());
    EXPECT_FALSE(std::filesystem::exists(TempPath("no-such-dir")));

    LogFile kept(TempPath("VTLDATA.log"), LineForm::kTimeColon);
    EXPECT_TRUE(kept.WriteLine("kept"));
    EXPECT_EQ(ReadFile(TempPath("VTLDATA.log")), "Mon Jan  1 01:00:00 2001:kept\n");
}

TEST_F(LogFileTest, names_in_the_systems_form_find_the_existing_file) {
    const std::string dir = TempPath("");
    test_support::ScopedCurrentDirectory in_dir(dir);
    ASSERT_TRUE(LogFile("vtldata.log", LineForm::kTextOnly).WriteLine("engine"));
    // The service host's spelling of the engine's log.
    ASSERT_TRUE(LogFile("VTLDATA.log", LineForm::kTextOnly).WriteLine("service host"));
    ASSERT_TRUE(LogFile(".\\VTL.LOG", LineForm::kTextOnly).WriteLine("console"));
    EXPECT_EQ(ReadFile(dir + "vtldata.log"), "engine\nservice host\n");
    EXPECT_EQ(ReadFile(dir + "VTL.LOG"), "console\n");
    EXPECT_FALSE(std::filesystem::exists(dir + "VTLDATA.log"));
}

// Whoever may put a link where a log goes must not have the monitor's account append to, or
// empty, a file of their choice: the link is refused, said once on standard error, and the
// program goes on without that log.
TEST_F(LogFileTest, a_link_planted_at_the_logs_path_is_not_followed) {
    const std::string target = TempPath("settings.ini");
    std::ofstream(target, std::ios::binary) << "[Database]\r\nPassword=kept\r\n";
    const std::string path = TempPath("vtldata.log");
    std::filesystem::create_symlink(target, path);

    ::testing::internal::CaptureStderr();
    LogFile log(path, LineForm::kTimeColon);
    EXPECT_FALSE(log.WriteLine("first"));
    EXPECT_FALSE(log.WriteLine("second"));
    EXPECT_FALSE(log.Empty());
    EXPECT_FALSE(LogFile(path, LineForm::kTimeColon).WriteLine("from another writer"));
    const std::string said = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(ReadFile(target), "[Database]\r\nPassword=kept\r\n");
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    EXPECT_NE(said.find(path), std::string::npos) << said;
    EXPECT_EQ(said.find(path), said.rfind(path)) << "said once: " << said;

    // The program goes on: its other logs are written.
    LogFile other(TempPath("vrrestrt.log"), LineForm::kTextOnly);
    EXPECT_TRUE(other.WriteLine("still logging"));
}

}  // namespace
}  // namespace platform::log
