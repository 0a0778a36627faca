// ReportWriter: text lines, HTML golden rows from small fixture templates, bars, drill-down links,
// escaping of captured texts, MaxRow and total rows, and templates without a usable table.

#include "engine/reports/report_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/fs/file_system.h"
#include "tests/support/machine_root.h"

namespace {

namespace fs = platform::fs;
using engine::ReportFieldTexts;
using engine::ReportWriter;

class ReportWriterTest : public test_support::MachineRootTest {
  protected:
    void SetUp() override {
        path_ = machine_root_.ProgramDir() + "/vtlA1.TMP";
        ASSERT_EQ(writer_.output.Open(path_, fs::Access::kWrite, fs::Share::kRead, fs::Disposition::kCreateAlways),
                  fs::Error::kSuccess);
    }

    void UseTemplate(std::string text, std::uint32_t working_size = 4096) {
        writer_.mode = engine::kReportModeHtml;
        writer_.html_template = std::move(text);
        writer_.working_size = working_size;
    }

    // What the writer wrote, once it is released.
    std::string Written() {
        writer_.Release();
        std::string contents;
        EXPECT_EQ(fs::ReadWholeFile(path_, &contents), fs::Error::kSuccess);
        return contents;
    }

    std::string path_;
    ReportWriter writer_;
};

ReportFieldTexts Texts(std::initializer_list<std::pair<int, const char*>> fields) {
    ReportFieldTexts texts;
    for (const auto& [field, text] : fields) texts[field] = text;
    return texts;
}

TEST_F(ReportWriterTest, TextLinesAndSeparator) {
    EXPECT_EQ(writer_.AddColumn("%-20s", engine::kFieldUser), 1);
    EXPECT_EQ(writer_.AddColumn("%10s", engine::kFieldVolume), 1);
    // Columns the writer cannot format safely, and fields out of range, are refused.
    EXPECT_EQ(writer_.AddColumn("%10s", 36), 0);
    EXPECT_EQ(writer_.AddColumn("%10s", -1), 0);
    EXPECT_EQ(writer_.AddColumn("%d", engine::kFieldTime), 0);
    EXPECT_EQ(writer_.AddColumn("%s%s", engine::kFieldTime), 0);
    EXPECT_EQ(writer_.AddColumn("%n", engine::kFieldTime), 0);
    EXPECT_EQ(writer_.AddColumn(std::string(32, ' ') + "%s", engine::kFieldTime), 0);
    EXPECT_EQ(writer_.column_count, 2);

    EXPECT_EQ(writer_.WriteRow(Texts({{engine::kFieldUser, "Alice"}, {engine::kFieldVolume, "12 KB"}})), 1);
    EXPECT_EQ(writer_.WriteSeparator(), 1);
    // A captured text with a line feed stays on its line.
    EXPECT_EQ(writer_.WriteRow(Texts({{engine::kFieldUser, "evil\r\nFAKE"}, {engine::kFieldVolume, "1\t2"}})), 1);
    EXPECT_EQ(writer_.rows_written, 2u);
    EXPECT_EQ(Written(),
              "Alice                    12 KB\r\n"
              "------------------------------\r\n"
              "evil  FAKE                 1 2\r\n");
}

TEST_F(ReportWriterTest, TextHeaderLeavesOutFieldsWithoutText) {
    writer_.AddColumn("%-6s|", engine::kFieldUser);
    writer_.AddColumn("%.3s%%", engine::kFieldVolume);
    writer_.AddColumn("[%-4s]", engine::kFieldTime);
    ReportFieldTexts header = Texts({{engine::kFieldUser, "Name"}, {engine::kFieldVolume, "Volume"}});
    header.none.set(engine::kFieldTime);
    EXPECT_EQ(writer_.WriteHeader(header), 1);
    EXPECT_EQ(writer_.WriteRow(Texts({{engine::kFieldUser, "bob"}, {engine::kFieldTime, "1:05"}})), 1);
    // A piece is cut to 255 characters.
    EXPECT_EQ(writer_.WriteRow(Texts({{engine::kFieldUser, std::string(300, 'n').c_str()}})), 1);
    EXPECT_EQ(writer_.WriteSeparator(), 1);
    EXPECT_EQ(Written(), "Name  |Vol%\r\n"
                         "bob   |%[1:05]\r\n" +
                             std::string(255, 'n') + "%[    ]\r\n" + std::string(262, '-') + "\r\n");
}

// A page of the fixture kind: a header row and a row pattern, a second table after the first.
constexpr const char* kNodeTemplate =
    "<HTML><BODY><P>#subtitle# (#count#)</P>\r\n"
    "<TABLE BORDER=1>\r\n"
    "<TR><TD>No.</TD><TD>#user#</TD><TD>#site#</TD><TD>#cost#</TD><TD ALIGN=RIGHT>#multi-column#</TD></TR>\r\n"
    "<TR><TD>#count#</TD><TD>#user#</TD><TD>#site#</TD><TD>#cost#</TD><TD ALIGN=RIGHT>#multi-column#</TD></TR>\r\n"
    "<TR><TD>unused</TD></TR>\r\n"
    "</TABLE></BODY></HTML>\r\n";

TEST_F(ReportWriterTest, HtmlHeaderAndRowsFollowTheFirstRow) {
    UseTemplate(kNodeTemplate);
    // An empty title removes its header cell; three items make three cells.
    EXPECT_EQ(writer_.WriteHeader(Texts({{engine::kFieldUser, "Name"},
                                         {engine::kFieldCost, "Cost"},
                                         {engine::kFieldMultiColumn, "HTTP;FTP;Mail;"}})),
              1);
    EXPECT_EQ(writer_.multi_column_count, 3);
    // The first row has no cost: the cost cell goes from every row. Its site is there.
    EXPECT_EQ(writer_.WriteRow(Texts({{engine::kFieldUser, "ann"},
                                      {engine::kFieldSite, "www.example.com"},
                                      {engine::kFieldMultiColumn, "1 KB;2 KB;3 KB;"}})),
              1);
    EXPECT_EQ(writer_.WriteRow(Texts({{engine::kFieldUser, "bob"},
                                      {engine::kFieldCost, "$5.00"},
                                      {engine::kFieldMultiColumn, "4 KB;5 KB;"}})),
              1);
    EXPECT_EQ(writer_.WriteTotalRow(Texts({{engine::kFieldUser, "Total"},
                                           {engine::kFieldSite, " "},
                                           {engine::kFieldMultiColumn, "5 KB;7 KB;3 KB;"}})),
              1);
    EXPECT_EQ(writer_.rows_written, 2u);
    EXPECT_EQ(writer_.WriteRow(Texts({{engine::kFieldUser, "cy"},
                                      {engine::kFieldSite, "ftp.example.org"},
                                      {engine::kFieldMultiColumn, "7;8;9;"}})),
              1);
    EXPECT_EQ(Written(),
              "<TR><TD>No.</TD><TD>Name</TD><TD>Cost</TD><TD ALIGN=RIGHT>HTTP</TD><TD ALIGN=RIGHT>FTP</TD>"
              "<TD ALIGN=RIGHT>Mail</TD></TR>\r\n"
              "<TR><TD>1</TD><TD>ann</TD><TD>www.example.com</TD><TD ALIGN=RIGHT>1 KB</TD>"
              "<TD ALIGN=RIGHT>2 KB</TD><TD ALIGN=RIGHT>3 KB</TD></TR>\r\n"
              "<TR><TD>2</TD><TD>bob</TD><TD></TD><TD ALIGN=RIGHT>4 KB</TD>"
              "<TD ALIGN=RIGHT>5 KB</TD><TD ALIGN=RIGHT></TD></TR>\r\n"
              "<TR><TD></TD><TD>Total</TD><TD> </TD><TD ALIGN=RIGHT>5 KB</TD>"
              "<TD ALIGN=RIGHT>7 KB</TD><TD ALIGN=RIGHT>3 KB</TD></TR>\r\n"
              "<TR><TD>3</TD><TD>cy</TD><TD>ftp.example.org</TD><TD ALIGN=RIGHT>7</TD>"
              "<TD ALIGN=RIGHT>8</TD><TD ALIGN=RIGHT>9</TD></TR>\r\n");
}

TEST_F(ReportWriterTest, MultiColumnCopiesStayInsideTheWorkingBuffer) {
    // The header row is 69 bytes with CRLF. A copy of its 23-byte cell is inserted while the row,
    // the copy and 40 bytes per copy so far stay below 220: 69+23, 92+23+40 and 115+23+80 do,
    // 138+23+120 does not, so the row gets four cells of six.
    const std::string tmpl = "<TABLE><TR><TD>x</TD><TD>#multi-column#</TD><TD>y</TD><TD>zzzzzz</TD></TR>"
                             "<TR><TD>#multi-column#</TD></TR></TABLE>";
    UseTemplate(tmpl, 220);
    EXPECT_EQ(writer_.WriteHeader(Texts({{engine::kFieldMultiColumn, "a;b;c;d;e;f;"}})), 1);
    EXPECT_EQ(writer_.multi_column_count, 4);
    EXPECT_EQ(Written(),
              "<TR><TD>x</TD><TD>a</TD><TD>b</TD><TD>c</TD><TD>d</TD><TD>y</TD><TD>zzzzzz</TD></TR>\r\n");
}

TEST_F(ReportWriterTest, MaxRowEndsTheRowsAndTheTotal) {
    UseTemplate("<TABLE><TR><TD>#user#</TD></TR><TR><TD>#count#</TD><TD>#user#</TD></TR></TABLE>");
    writer_.params.MaxRow = 10;
    EXPECT_EQ(writer_.WriteHeader(Texts({{engine::kFieldUser, "Name"}})), 1);
    int written = 0;
    for (int i = 1; i <= 25; ++i) {
        const int result = writer_.WriteRow(Texts({{engine::kFieldUser, "u"}}));
        EXPECT_EQ(result, i <= 10 ? 1 : 0) << i;
        written += result;
    }
    EXPECT_EQ(written, 10);
    EXPECT_EQ(writer_.WriteTotalRow(Texts({{engine::kFieldUser, "Total"}})), 0);
    const std::string page = Written();
    EXPECT_EQ(page.find("Total"), std::string::npos);
    EXPECT_NE(page.find("<TR><TD>10</TD><TD>u</TD></TR>\r\n"), std::string::npos);
    EXPECT_EQ(page.find("<TD>11</TD>"), std::string::npos);
}

TEST_F(ReportWriterTest, StackedBarScaledByTheFirstRow) {
    UseTemplate("<TABLE><TR><TD>#bar#</TD></TR>"
                "<TR><TD WIDTH=200><IMG SRC=\"/images/#bar#.gif\" HEIGHT=12></TD></TR></TABLE>");
    writer_.params.ColorBy = 5;
    EXPECT_EQ(writer_.WriteHeader(Texts({{engine::kFieldBar, "Rating"}})), 1);
    EXPECT_EQ(writer_.WriteRow(Texts({{engine::kFieldBar, "10;0;30;0;40;"}})), 1);
    EXPECT_EQ(writer_.bar_width, 200);
    EXPECT_EQ(writer_.bar_scale, 40u);
    // Half the first row's total, split 1:3 over the series.
    EXPECT_EQ(writer_.WriteRow(Texts({{engine::kFieldBar, "0;1;0;3;20;"}})), 1);
    // No numbers at all: no images.
    EXPECT_EQ(writer_.WriteTotalRow(Texts({{engine::kFieldBar, " "}})), 1);
    EXPECT_EQ(Written(),
              "<TR><TD>Rating</TD></TR>\r\n"
              "<TR><TD WIDTH=200><IMG SRC=\"/images/r0.gif\" HEIGHT=12 WIDTH=50>"
              "<IMG SRC=\"/images/r2.gif\" HEIGHT=12 WIDTH=150></TD></TR>\r\n"
              "<TR><TD WIDTH=200><IMG SRC=\"/images/r1.gif\" HEIGHT=12 WIDTH=25>"
              "<IMG SRC=\"/images/r3.gif\" HEIGHT=12 WIDTH=75></TD></TR>\r\n"
              "<TR><TD WIDTH=200></TD></TR>\r\n");
}

TEST_F(ReportWriterTest, NarrowBarCellAndOtherColorings) {
    struct Case {
        std::uint32_t color_by;
        const char* items;
        const char* row;
    };
    const Case cases[] = {
        // A bar width of 10 or less is taken as 100.
        {2, "3;1;4;", "<TR><TD WIDTH=8><IMG SRC=\"io0.gif\" WIDTH=75><IMG SRC=\"io1.gif\" WIDTH=25></TD></TR>\r\n"},
        {14, "0;0;9;9;", "<TR><TD WIDTH=8><IMG SRC=\"dne2.gif\" WIDTH=100></TD></TR>\r\n"},
        // ColorBy 1 has no image names.
        {1, "1;1000;", "<TR><TD WIDTH=8><IMG SRC=\".gif\" WIDTH=100></TD></TR>\r\n"},
        // A total of 0 counts as 1, which leaves every share at 0.
        {2, "3;1;0;", "<TR><TD WIDTH=8></TD></TR>\r\n"},
        {4, "5;5;", "<TR><TD WIDTH=8></TD></TR>\r\n"},
    };
    const std::string path = machine_root_.ProgramDir() + "/bar.htm";
    for (const Case& c : cases) {
        ReportWriter writer;
        writer.mode = engine::kReportModeHtml;
        writer.working_size = 4096;
        writer.params.ColorBy = c.color_by;
        writer.html_template = "<TABLE><TR><TD>#bar#</TD></TR><TR><TD WIDTH=8><IMG SRC=\"#bar#.gif\"></TD></TR></TABLE>";
        ASSERT_EQ(writer.output.Open(path, fs::Access::kWrite, fs::Share::kRead, fs::Disposition::kCreateAlways),
                  fs::Error::kSuccess);
        EXPECT_EQ(writer.WriteRow(Texts({{engine::kFieldBar, c.items}})), 1);
        writer.Release();
        std::string page;
        ASSERT_EQ(fs::ReadWholeFile(path, &page), fs::Error::kSuccess);
        EXPECT_EQ(page, c.row) << c.color_by;
    }
}

TEST_F(ReportWriterTest, ChartCellSize) {
    UseTemplate("<TABLE><TR><TD>#chart#</TD></TR><TR><TD><IMG SRC=\"#chart#\" width=640 HEIGHT=480></TD></TR></TABLE>");
    EXPECT_EQ(writer_.WriteRow(Texts({{engine::kFieldChart, "/main.jpg?7"}})), 1);
    EXPECT_EQ(writer_.bar_width, 640);
    EXPECT_EQ(writer_.chart_height, 480u);
    EXPECT_EQ(Written(), "<TR><TD><IMG SRC=\"/main.jpg?7\" width=640 HEIGHT=480></TD></TR>\r\n");

    ReportWriter plain;
    plain.mode = engine::kReportModeHtml;
    plain.working_size = 4096;
    plain.html_template = "<TABLE><TR><TD></TD></TR><TR><TD><IMG SRC=\"#chart#\"></TD></TR><TR WIDTH=9></TABLE>";
    EXPECT_EQ(plain.WriteRow(Texts({{engine::kFieldChart, "/main.jpg?8"}})), 1);
    EXPECT_EQ(plain.bar_width, 500);
    EXPECT_EQ(plain.chart_height, 300u);
}

TEST_F(ReportWriterTest, DrillDownLinks) {
    UseTemplate("<TABLE><TR><TD>#user#</TD><TD>#site#</TD><TD>#date#</TD></TR>"
                "<TR><TD>#user#</TD><TD>#site#</TD><TD>#date#</TD></TR></TABLE>");
    console::ReportParams& p = writer_.params;
    p.CmdID = 2;
    p.Since = 1700000000;
    p.Until = -3600;
    p.Refresh = 60;
    p.Flags = 1;
    p.Options = 0x20;
    p.TrafficKind = 1;
    p.NodeID = 77;
    p.BreakBy = 1;
    p.SortOrder = 0;
    p.ColorBy = 5;
    p.Reserved = -1;
    p.Cost = 12.5;
    p.MaxRow = 50;
    p.NodeCount = 2;
    p.NodeIds = {5, 6};
    engine::ReportRowRecord record{};
    record[engine::kFieldUser] = 0x00010002;
    record[engine::kFieldSite] = 0x80000007;
    record[engine::kFieldDate] = 9;
    const ReportFieldTexts texts =
        Texts({{engine::kFieldUser, "ann"}, {engine::kFieldSite, "a&b.example"}, {engine::kFieldDate, "1/2/2026"}});
    EXPECT_EQ(writer_.WriteRow(texts, &record), 1);
    record[engine::kFieldUser] = 0;
    EXPECT_EQ(writer_.WriteRow(texts, &record), 1);
    EXPECT_EQ(writer_.WriteRow(texts, nullptr), 1);
    EXPECT_EQ(writer_.params.NodeIds.size(), 2u);
    EXPECT_EQ(Written(),
              "<TR><TD><A HREF=\"/cgi-bin/vtlhttp.dll?Submit=vtlrequest&vtlrequest="
              "8+1700000000:-3600:60+6+d0000+1+0+65538+2:3:5+-1+0+0+12.5+50+0\">ann</A></TD>"
              "<TD><A HREF=\"/cgi-bin/vtlhttp.dll?Submit=vtlrequest&vtlrequest="
              "9+1700000000:-3600:60+4+d0000+1+0+2147483655+2:3:5+-1+0+0+12.5+50+0\">a&amp;b.example</A></TD>"
              "<TD>1/2/2026</TD></TR>\r\n"
              "<TR><TD>ann</TD><TD><A HREF=\"/cgi-bin/vtlhttp.dll?Submit=vtlrequest&vtlrequest="
              "9+1700000000:-3600:60+4+d0000+1+0+2147483655+2:3:5+-1+0+0+12.5+50+0\">a&amp;b.example</A></TD>"
              "<TD>1/2/2026</TD></TR>\r\n"
              "<TR><TD>ann</TD><TD>a&amp;b.example</TD><TD>1/2/2026</TD></TR>\r\n");
}

TEST_F(ReportWriterTest, DateLinksForCmdFive) {
    UseTemplate("<TABLE><TR><TD>#date#</TD></TR><TR><TD>#user#</TD><TD>#date#</TD></TR></TABLE>");
    writer_.params.CmdID = 5;
    engine::ReportRowRecord record{};
    record[engine::kFieldUser] = 4;
    record[engine::kFieldDate] = 4;
    EXPECT_EQ(writer_.WriteRow(Texts({{engine::kFieldUser, "u"}, {engine::kFieldDate, "d"}}), &record), 1);
    EXPECT_EQ(Written(), "<TR><TD>u</TD><TD><A HREF=\"/cgi-bin/vtlhttp.dll?Submit=vtlrequest&vtlrequest="
                         "8+0:0:0+6+d0000+1+0+4+2:3:0+-1+0+0+10+0+0\">d</A></TD></TR>\r\n");
}

TEST_F(ReportWriterTest, CapturedTextsAreEscaped) {
    UseTemplate("<TABLE><TR><TD>#user#</TD><TD>#url#</TD><TD>#subject#</TD></TR>"
                "<TR><TD>#user#</TD><TD>#url#</TD><TD>#subject#</TD></TR></TABLE>");
    struct Case {
        const char* user;
        const char* url;
        const char* subject;
        const char* row;
    };
    const Case cases[] = {
        {"<img src=x onerror=alert(1)>", "javascript:alert(1)", "Q&A",
         "<TR><TD>&lt;img src=x onerror=alert(1)&gt;</TD><TD>javascript:alert(1)</TD><TD>Q&amp;A</TD></TR>\r\n"},
        {"o'neil", "http://x/\"onmouseover=\"alert(1)", "<b>hi</b>",
         "<TR><TD>o&#39;neil</TD><TD>http://x/&quot;onmouseover=&quot;alert(1)</TD>"
         "<TD>&lt;b&gt;hi&lt;/b&gt;</TD></TR>\r\n"},
        {"#url#", "http://example.org/a?b=1&c=2", "#subject#",
         "<TR><TD>&#35;url&#35;</TD><TD><A HREF=\"http://example.org/a?b=1&amp;c=2\">"
         "http://example.org/a?b=1&amp;c=2</A></TD><TD>&#35;subject&#35;</TD></TR>\r\n"},
        {"u", "data:text/html,<script>", "s",
         "<TR><TD>u</TD><TD>data:text/html,&lt;script&gt;</TD><TD>s</TD></TR>\r\n"},
        {"u", "HTTPS://Example.org/#top", "s",
         "<TR><TD>u</TD><TD><A HREF=\"HTTPS://Example.org/&#35;top\">HTTPS://Example.org/&#35;top</A></TD>"
         "<TD>s</TD></TR>\r\n"},
        {"u", "/local/page.htm", "s",
         "<TR><TD>u</TD><TD><A HREF=\"/local/page.htm\">/local/page.htm</A></TD><TD>s</TD></TR>\r\n"},
        {"u", " javascript:x", "s", "<TR><TD>u</TD><TD> javascript:x</TD><TD>s</TD></TR>\r\n"},
    };
    std::string expected;
    for (const Case& c : cases) {
        EXPECT_EQ(writer_.WriteTotalRow(Texts({{engine::kFieldUser, c.user},
                                               {engine::kFieldUrl, c.url},
                                               {engine::kFieldSubject, c.subject}})),
                  1);
        expected += c.row;
    }
    EXPECT_EQ(writer_.WriteLine("<script>&"), 1);
    expected += "&lt;script&gt;&amp;<BR>";
    EXPECT_EQ(Written(), expected);
}

TEST_F(ReportWriterTest, TemplatesWithoutATableWriteNothing) {
    const char* templates[] = {
        "",
        "<HTML><BODY>no table</BODY></HTML>",
        "<table><tr><td>#user#</td></tr><tr><td>#user#</td></tr></table>",  // tags are capitals
        "<TABLE><TR><TD>#user#</TD></TR></TABLE><TR><TD>#user#</TD></TR>",  // one row in the table
        "<TABLE><TR><TD>#user#</TD></TR><TR><TD>#user#</TD>",               // a row without its end
        "<TR><TD>#user#</TD></TR><TABLE><TR><TD>#user#</TD></TR>",
    };
    for (const char* tmpl : templates) {
        ReportWriter writer;
        writer.mode = engine::kReportModeHtml;
        writer.working_size = 4096;
        writer.html_template = tmpl;
        EXPECT_EQ(writer.WriteHeader(Texts({{engine::kFieldUser, "Name"}})), 0) << tmpl;
        EXPECT_EQ(writer.WriteRow(Texts({{engine::kFieldUser, "ann"}})), 0) << tmpl;
        EXPECT_EQ(writer.rows_written, 0u);
    }
    // A header row larger than the working buffer.
    UseTemplate("<TABLE><TR><TD>#user#</TD></TR><TR><TD>#user#</TD></TR></TABLE>", 20);
    EXPECT_EQ(writer_.WriteHeader(Texts({{engine::kFieldUser, "Name"}})), 0);
    EXPECT_EQ(writer_.WriteRow(Texts({{engine::kFieldUser, "ann"}})), 0);
    // Modes other than text and HTML write no rows.
    writer_.mode = 7;
    EXPECT_EQ(writer_.WriteRow(Texts({{engine::kFieldUser, "ann"}})), 0);
    EXPECT_EQ(writer_.WriteSeparator(), 0);
    EXPECT_EQ(Written(), "");
}

TEST_F(ReportWriterTest, LongRowPatternIsPreparedForEveryRow) {
    const std::string padding = "<!--" + std::string(5000, '-') + "-->";
    UseTemplate("<TABLE><TR><TD>#cost#</TD></TR><TR>" + padding + "<TD>#user#</TD><TD>#cost#</TD></TR></TABLE>",
                16384);
    EXPECT_EQ(writer_.WriteRow(Texts({{engine::kFieldUser, "ann"}})), 1);
    EXPECT_TRUE(writer_.row_pattern.empty());
    EXPECT_EQ(writer_.WriteRow(Texts({{engine::kFieldUser, "bob"}, {engine::kFieldCost, "$1"}})), 1);
    EXPECT_EQ(Written(), "<TR>" + padding + "<TD>ann</TD></TR>\r\n<TR>" + padding + "<TD>bob</TD><TD>$1</TD></TR>\r\n");
}

}  // namespace
