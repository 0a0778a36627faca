// The text and file helpers of report templates: the n-th occurrence, inserts and replaces, table
// rows, searching a file in pieces, and replacing in a file through a renamed sibling copy.

#include <gtest/gtest.h>

#include <string>

#include "engine/reports/template_file.h"
#include "engine/reports/template_text.h"
#include "platform/fs/file_system.h"
#include "platform/fs/path.h"
#include "tests/support/machine_root.h"

namespace {

namespace fs = platform::fs;

TEST(TemplateTextTest, FindNthTextTakesTheLastOneWhenThereAreFewer) {
    const std::string text = "<TABLE><TR>a</TR><TR>b</TR></TABLE>";
    struct Case {
        std::size_t start;
        const char* pattern;
        int n;
        long expected;
    };
    const Case cases[] = {
        {0, "<TR", 1, 7},   {0, "<TR", 2, 17},  {0, "<TR", 3, 17}, {8, "<TR", 1, 17},
        {0, "<TD", 1, -1},  {0, "", 1, -1},     {0, "<TR", 0, -1}, {99, "<TR", 1, -1},
        {0, "aa", 2, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::FindNthText(text, c.start, c.pattern, c.n), c.expected) << c.pattern << " " << c.n;
    }
    // Each search continues after the previous match: "aaaa" holds two "aa", not three.
    EXPECT_EQ(engine::FindNthText("aaaa", 0, "aa", 2), 2);
    EXPECT_EQ(engine::FindNthText("aaaa", 0, "aa", 3), 2);
}

TEST(TemplateTextTest, InsertAndReplaceFirst) {
    std::string buffer = "<TD>#user#</TD><TD>#user#</TD>";
    EXPECT_EQ(engine::InsertText(&buffer, 0, "<TR>"), 1);
    EXPECT_EQ(engine::InsertText(&buffer, buffer.size() + 1, "x"), 0);
    const std::string_view name = "ann";
    EXPECT_NE(engine::ReplaceFirstText(&buffer, "#user#", &name), 0);
    EXPECT_EQ(buffer, "<TR><TD>ann</TD><TD>#user#</TD>");
    EXPECT_NE(engine::ReplaceFirstText(&buffer, "#user#", nullptr), 0);
    EXPECT_EQ(buffer, "<TR><TD>ann</TD><TD></TD>");
    EXPECT_EQ(engine::ReplaceFirstText(&buffer, "#site#", &name), 0);
    EXPECT_EQ(buffer, "<TR><TD>ann</TD><TD></TD>");
}

TEST(TemplateTextTest, ExtractTableRowCopiesOnlyWhatFits) {
    const std::string text = "<TABLE><TR><TD>1</TD></TR>\n<TR><TD>2</TD></TR></TABLE>";
    std::string out;
    EXPECT_EQ(engine::ExtractTableRow(text, 2, &out, 100, "<TR", "</TR>"), 27);
    EXPECT_EQ(out, "<TR><TD>2</TD></TR>\r\n");
    // 19 bytes of row, CRLF and a terminator need 22.
    EXPECT_EQ(engine::ExtractTableRow(text, 2, &out, 22, "<TR", "</TR>"), 27);
    EXPECT_EQ(out, "<TR><TD>2</TD></TR>\r\n");
    EXPECT_EQ(engine::ExtractTableRow(text, 2, &out, 21, "<TR", "</TR>"), 27);
    EXPECT_EQ(out, "");
    EXPECT_EQ(engine::ExtractTableRow(text, 3, &out, 100, "<TR", "</TR>"), -1);
    EXPECT_EQ(out, "");
    EXPECT_EQ(engine::ExtractTableRow("<TR><TD>", 1, &out, 100, "<TR", "</TR>"), 0);
    EXPECT_EQ(out, "");
}

using TemplateFileTest = test_support::MachineRootTest;

std::string Read(const std::string& path) {
    std::string contents;
    EXPECT_EQ(fs::ReadWholeFile(path, &contents), fs::Error::kSuccess);
    return contents;
}

TEST_F(TemplateFileTest, FindTextInFileAcrossPieces) {
    // "#count#" starts at 124 and ends at 131: it spans the first 127-byte piece.
    std::string text(124, 'x');
    text += "#count#";
    text += std::string(300, 'y');
    text += "#count#";
    const std::string path = machine_root_.WriteProgramFile("page.htm", text);
    EXPECT_EQ(engine::FindTextInFile(path, 0, "#count#", 1), 124);
    EXPECT_EQ(engine::FindTextInFile(path, 0, "#count#", 2), 431);
    EXPECT_EQ(engine::FindTextInFile(path, 0, "#count#", 3), -1);
    EXPECT_EQ(engine::FindTextInFile(path, 125, "#count#", 1), 431);
    EXPECT_EQ(engine::FindTextInFile(path, 0, "#none#", 1), -1);
    EXPECT_EQ(engine::FindTextInFile(machine_root_.ProgramDir() + "/absent.htm", 0, "#count#", 1), -1);
    // A pattern longer than a piece.
    const std::string long_pattern = std::string(10, 'x') + "#count#" + std::string(200, 'y');
    EXPECT_EQ(engine::FindTextInFile(path, 0, long_pattern, 1), 114);
}

TEST_F(TemplateFileTest, ReplaceTextInFileGoesThroughTheSiblingCopy) {
    const std::string dir = machine_root_.ProgramDir();
    EXPECT_EQ(engine::SiblingCopyName(dir + "/vtl12.TMP"), dir + "/vtl12.~mp");
    EXPECT_EQ(engine::SiblingCopyName(dir + "/page.htm"), dir + "/page.tmp");
    EXPECT_EQ(engine::SiblingCopyName(dir + "/page"), dir + "/page.tmp");
    EXPECT_EQ(engine::SiblingCopyName("a.b/page"), "a.b/page.tmp");

    const std::string original = "<P>#count# users</P>\r\n<TR><TD>#count#</TD></TR>";
    const std::string path = machine_root_.WriteProgramFile("vtl12.TMP", original);
    // While the copy's name is taken by a directory, nothing changes.
    ASSERT_EQ(fs::CreateDirectory(dir + "/vtl12.~mp"), fs::Error::kSuccess);
    EXPECT_EQ(engine::ReplaceTextInFile(path, "#count#", "3"), 0);
    EXPECT_EQ(Read(path), original);
}

TEST_F(TemplateFileTest, ReplaceTextInFileReplacesTheFirstOccurrence) {
    const std::string dir = machine_root_.ProgramDir();
    const std::string original = "<P>#count# users</P>\r\n<TR><TD>#count#</TD></TR>";
    const std::string path = machine_root_.WriteProgramFile("vtl12.TMP", original);
    EXPECT_EQ(engine::ReplaceTextInFile(path, "#count#", "3"), 1);
    EXPECT_EQ(Read(path), "<P>3 users</P>\r\n<TR><TD>#count#</TD></TR>");
    EXPECT_FALSE(fs::FileExists(dir + "/vtl12.~mp"));

    EXPECT_EQ(engine::ReplaceTextInFile(path, "#absent#", "3"), 0);
    EXPECT_EQ(Read(path), "<P>3 users</P>\r\n<TR><TD>#count#</TD></TR>");
    EXPECT_EQ(engine::ReplaceTextInFile(dir + "/missing.htm", "#count#", "3"), 0);

    // A pattern at the very end, replaced by nothing.
    EXPECT_EQ(engine::ReplaceTextInFile(path, "</TR>", ""), 1);
    EXPECT_EQ(Read(path), "<P>3 users</P>\r\n<TR><TD>#count#</TD>");
}

}  // namespace
