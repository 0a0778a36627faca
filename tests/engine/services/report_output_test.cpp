// Where the scheduled reports' files go: names the console gives, taken inside the report
// directory or refused, and the names of saved copies.

#include "engine/services/report_output.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "tests/support/temp_dir.h"

namespace engine_test {
namespace {

TEST(ReportOutput, a_requested_name_is_taken_inside_the_report_directory_or_refused) {
    test_support::TempDir root("vtl-report-output");
    const std::string reports = root.Join("Reports");
    ASSERT_EQ(::mkdir(reports.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir((reports + "/Sub").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(root.Join("outside").c_str(), 0700), 0);
    ASSERT_EQ(::symlink(root.Join("outside").c_str(), (reports + "/out").c_str()), 0);
    ASSERT_EQ(::symlink(root.Join("outside/x.txt").c_str(), (reports + "/link.txt").c_str()), 0);
    char real[PATH_MAX];
    ASSERT_NE(::realpath(reports.c_str(), real), nullptr);
    const std::string dir = real;

    struct Case {
        std::string requested;
        std::string inside;  // empty: refused
    };
    const Case cases[] = {
        {"c:\\TopSite.txt", "TopSite.txt"},
        {"TopSite.txt", "TopSite.txt"},
        {"\\Weekly.txt", "Weekly.txt"},
        {"sub\\Weekly.txt", "Sub/Weekly.txt"},
        {"Sub\\..\\y.txt", "y.txt"},
        {dir + "/abs.txt", "abs.txt"},
        {"..\\..\\etc\\x", ""},
        {"Sub\\..\\..\\x.txt", ""},
        {"/etc/passwd", ""},
        {"\\\\server\\share\\x.txt", ""},
        {"out\\x.txt", ""},
        {"link.txt", ""},
        {"Sub", ""},
        {"c:", ""},
        {"", ""},
        {".", ""},
        {std::string("a.txt\0/../b", 11), ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::ReportFileInDirectory(dir, c.requested), c.inside.empty() ? "" : dir + "/" + c.inside)
            << c.requested;
    }
    EXPECT_EQ(engine::ReportFileInDirectory("", "x.txt"), "");
}

TEST(ReportOutput, a_saved_copy_is_named_after_its_title_with_only_plain_characters) {
    EXPECT_EQ(engine::SavedCopyName("Top sites"), "Top sites.txt");
    EXPECT_EQ(engine::SavedCopyName("../x/y"), ".._x_y.txt");
    EXPECT_EQ(engine::SavedCopyName("c:\\a*b?"), "c__a_b_.txt");
    EXPECT_EQ(engine::SavedCopyName("caf\xC3\xA9-2_v1.0"), "caf__-2_v1.0.txt");
    EXPECT_EQ(engine::SavedCopyName(""), ".txt");
}

}  // namespace
}  // namespace engine_test
