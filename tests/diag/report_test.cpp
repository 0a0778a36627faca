// The report file: its lines (cut at 511 characters, control characters made harmless), the
// copied settings files with their passwords hidden, and the two files vrdiag makes, new and
// its owner's only, whatever stood at their names.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "diag/diag_report.h"
#include "diag/owner_file.h"
#include "diag/settings_section.h"
#include "tests/diag/diag_fixture.h"

namespace {

using diag_test::DiagTest;
using diag_test::FileMode;
using diag_test::ReadText;

class ReportTest : public DiagTest {
protected:
    void SetUp() override { ASSERT_TRUE(report_.Open(diag::kReportFileName)); }
};

TEST_F(ReportTest, lines_carry_no_time_and_a_long_text_goes_on_in_the_next_line) {
    report_.ReportLine("Platform ID: %lu", 2ul);
    report_.Line(std::string(600, 'x'));
    report_.Line(std::string(511, 'y'));
    report_.Line("");
    report_.ReportLine("%s", (std::string(1022, 'z') + "!").c_str());
    report_.Line("a\rb\x01" "c\nd\n");
    EXPECT_EQ(ReadText(ReportPath()), "Platform ID: 2\n" + std::string(511, 'x') + "\n" + std::string(89, 'x') +
                                          "\n" + std::string(511, 'y') + "\n\n" + std::string(511, 'z') + "\n" +
                                          std::string(511, 'z') + "\n!\na?b?c?d\n");
}

TEST_F(ReportTest, a_copied_file_gives_each_of_its_lines_and_a_missing_one_nothing) {
    machine_root_.WriteProgramFile("Notes.TXT", "first\r\n\r\nthird line\n" + std::string(1030, 'q'));
    report_.CopyFileToReport("notes.txt");
    report_.CopyFileToReport("absent.txt");
    EXPECT_EQ(ReadText(ReportPath()), "first\n\nthird line\n" + std::string(511, 'q') + "\n" + std::string(511, 'q') +
                                          "\nqqqqqqqq\n");
}

TEST_F(ReportTest, settings_files_come_under_their_headings_with_every_password_hidden) {
    machine_root_.WriteProgramFile("vtl.CFG", "[Server]\nName=monitor\npassword = abc\n");
    machine_root_.WriteSettings("[Database]\nUsername=vtl\nPassword=3F2A11\n[Email]\n PASSWORD=secret\n"
                                "PasswordHint=kept\n;Password=a comment\n");
    diag::WriteSettingsFiles(report_);
    EXPECT_EQ(ReadText(ReportPath()),
              "VTL.CFG contents\n[Server]\nName=monitor\npassword =(hidden)\n"
              "vtldata.ini contents\n[Database]\nUsername=vtl\nPassword=(hidden)\n[Email]\n PASSWORD=(hidden)\n"
              "PasswordHint=kept\n;Password=a comment\n");
}

TEST_F(ReportTest, a_missing_settings_file_gives_only_its_heading) {
    diag::WriteSettingsFiles(report_);
    EXPECT_EQ(ReadText(ReportPath()), "VTL.CFG contents\nvtldata.ini contents\n");
}

TEST_F(DiagTest, the_files_are_made_new_for_their_owner_and_a_link_at_their_name_is_replaced) {
    for (const char* name : {diag::kReportFileName, diag::kPacketFileName}) {
        SCOPED_TRACE(name);
        const std::string path = std::filesystem::path(machine_root_.ProgramDir()) /
                                 std::filesystem::path(name + 2);  // without ".\"
        const std::string target = machine_root_.Root() + "/target";
        std::ofstream(target) << "kept";
        ::chmod(target.c_str(), 0644);
        ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);

        int error = 0;
        const int fd = diag::CreateOwnerOnlyFile(name, &error);
        ASSERT_GE(fd, 0) << error;
        ASSERT_EQ(::write(fd, "new", 3), 3);
        ::close(fd);
        EXPECT_FALSE(std::filesystem::is_symlink(path));
        EXPECT_EQ(FileMode(path), 0600u);
        EXPECT_EQ(ReadText(path), "new");
        EXPECT_EQ(ReadText(target), "kept");
        EXPECT_EQ(FileMode(target), 0644u);

        // A file of the name in another case is the same file: it goes too.
        const std::string upper = machine_root_.ProgramDir() + "/VRDIAG" + std::string(name + 8);
        std::filesystem::remove(path);
        std::ofstream(upper) << "old";
        ASSERT_GE(::close(diag::CreateOwnerOnlyFile(name, &error)), 0);
        EXPECT_FALSE(std::filesystem::exists(upper));
        EXPECT_EQ(ReadText(path), "");
        EXPECT_EQ(FileMode(path), 0600u);
    }
}

}  // namespace
