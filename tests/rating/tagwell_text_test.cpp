#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/profile/profile.h"
#include "rating/tagwell/page_text.h"
#include "rating/tagwell/text_helpers.h"
#include "rating/time_text/time_text.h"
#include "tests/support/temp_dir.h"
#include "tests/support/time_zone.h"

namespace rating {
namespace {

using test_support::TempDir;

TEST(TimeToText, local_time_in_fixed_zones) {
    {
        test_support::ScopedTimeZone zone("UTC0");
        EXPECT_EQ(TimeToText(0), "01/01/1970 00:00:00");
        EXPECT_EQ(TimeToText(946684799), "12/31/1999 23:59:59");
        EXPECT_EQ(TimeToText(978307200), "01/01/2001 00:00:00");
    }
    {
        // Central Europe with summer time: +1 in winter, +2 in summer.
        test_support::ScopedTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
        EXPECT_EQ(TimeToText(978307200), "01/01/2001 01:00:00");
        EXPECT_EQ(TimeToText(994000000), "07/01/2001 17:06:40");
    }
    EXPECT_EQ(TimeToText(INT64_MAX), "");
}

TEST(ReadTextLine, lines_and_their_ends) {
    TempDir dir("vtl-tagwell");
    const std::string path = dir.WriteFile(
        "list.txt", "one\r\ntwo\n\n" + std::string(254, 'a') + "\n" + std::string(255, 'b') + "\nlast");
    std::FILE* file = std::fopen(path.c_str(), "r");
    ASSERT_NE(file, nullptr);
    char buffer[256];
    bool too_long = false;
    EXPECT_EQ(ReadTextLine(file, buffer, 255), 1);
    EXPECT_STREQ(buffer, "one");
    EXPECT_EQ(ReadTextLine(file, buffer, 255), 1);
    EXPECT_STREQ(buffer, "two");
    EXPECT_EQ(ReadTextLine(file, buffer, 255), 1);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(ReadTextLine(file, buffer, 255, &too_long), 1);
    EXPECT_EQ(std::string(buffer), std::string(254, 'a'));
    EXPECT_FALSE(too_long);
    EXPECT_EQ(ReadTextLine(file, buffer, 255, &too_long), 0);
    EXPECT_TRUE(too_long);
    EXPECT_EQ(ReadTextLine(file, buffer, 255, &too_long), 1);
    EXPECT_STREQ(buffer, "last");
    EXPECT_EQ(ReadTextLine(file, buffer, 255, &too_long), 0);
    EXPECT_FALSE(too_long);
    std::fclose(file);
}

TEST(TagwellTextHelpers, dates_numbers_and_addresses) {
    test_support::ScopedTimeZone zone("UTC0");
    EXPECT_EQ(ParseDateTime("2001/1/1 0:0:0"), 978307200);
    EXPECT_EQ(ParseDateTime("1999/12/31 23:59:59"), 946684799);
    EXPECT_EQ(ParseDateTime("2001/1/1 0:0"), 0);
    EXPECT_EQ(ParseDateTime("garbage"), 0);

    EXPECT_DOUBLE_EQ(ParseMixedNumber("3 1/2"), 3.5);
    EXPECT_DOUBLE_EQ(ParseMixedNumber("3 1/0"), 3.0);
    EXPECT_DOUBLE_EQ(ParseMixedNumber("7"), 7.0);
    EXPECT_DOUBLE_EQ(ParseMixedNumber(""), 0.0);

    EXPECT_EQ(ParseGroupedNumber("1,234,567"), 1234567);
    EXPECT_EQ(ParseGroupedNumber(" -12,000 bytes"), -12000);
    EXPECT_EQ(ParseGroupedNumber("x"), 0);

    EXPECT_EQ(IsDottedAddress("192.168.1.10"), 1);
    EXPECT_EQ(IsDottedAddress(""), 0);
    EXPECT_EQ(IsDottedAddress("300.1.1.1"), 0);
    EXPECT_EQ(IsDottedAddress("www.example.com"), 0);
}

TEST(TagwellTextHelpers, text_editing) {
    std::string text = "a cat and a cat";
    EXPECT_EQ(ReplaceFirst(&text, "cat", "dog"), 1);
    EXPECT_EQ(text, "a dog and a cat");
    EXPECT_EQ(ReplaceFirst(&text, "cow", "dog"), 0);
    text = std::string(1100, 'x');
    ReplaceFirst(&text, "x", "yy");
    EXPECT_EQ(text.size(), 1023u);

    EXPECT_EQ(FindNthOccurrence("aaaa", "aa", 2), 2);
    EXPECT_EQ(FindNthOccurrence("aaaa", "aa", 3), -1);
    EXPECT_EQ(FindNthOccurrence("x.y.z", 2, ".", 1), 3);

    EXPECT_EQ(StripTags("<b>bold</b>&nbsp;text&nbsp;more", 0, 100), "bold text&nbsp;more");
    EXPECT_EQ(StripTags("ab<i>cd</i>ef", 1, 9), "bcd");

    char bytes[] = {'A', 'b', '\0', 'C', '\t'};
    LowerCaseBytes(bytes, sizeof bytes);
    EXPECT_EQ(std::string(bytes, sizeof bytes), "ab c\t");
    char line[] = "Hello\tWORLD\n\xC4";
    LowerCaseText(line, 0, 1);
    EXPECT_STREQ(line, "hello world \xC4");
    char part[] = "ABCD";
    LowerCaseText(part, 2, 0);
    EXPECT_STREQ(part, "abCD");

    text = "Key = \"value here\"\r\n";
    TakeAssignedValue(&text);
    EXPECT_EQ(text, "value here");

    text = "  both  ";
    TrimRight(&text);
    EXPECT_EQ(text, "  both");
    TrimLeft(&text);
    EXPECT_EQ(text, "both");

    text = "5=host (30) rest";
    EXPECT_EQ(TakeBracketedNumber(&text, '(', ')', 1), 30);
    EXPECT_EQ(text, "5=host      rest");
    EXPECT_EQ(TakeBracketedNumber(&text, '(', ')', 0), 0);

    char buffer[6];
    EXPECT_EQ(ExtractBetween("<b>bold text</b>", "<b>", "</b>", buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "bold ");
    EXPECT_EQ(ExtractBetween("<b>bold", "<b>", "</b>", buffer, sizeof buffer), 0);

    text = "my homepage home";
    EXPECT_EQ(BlankWord(&text, "home"), 1);
    EXPECT_EQ(text, "my     page     ");
    EXPECT_EQ(BlankWord(&text, "home"), 0);
}

TEST(TagwellTextHelpers, settings_and_directories) {
    TempDir dir("vtl-tagwell");
    const std::string cfg = dir.Join("Tagwell.cfg");
    EXPECT_EQ(WriteIntSetting("State", "Line Current", 4000000000u, cfg), 1);
    EXPECT_EQ(platform::profile::Profile(cfg).GetString("State", "Line Current"), "4000000000");

    EXPECT_EQ(CreateDirectoryPath(dir.Join("a/b/c"), 1), 1);
    EXPECT_EQ(CreateDirectoryPath(dir.Join("d/e/file.txt"), 0), 1);
    EXPECT_EQ(CreateDirectoryPath(dir.WriteFile("plain", "x") + "/below", 1), 0);
}

struct ScanCase {
    const char* name;
    std::string page;
    std::string text;
};

TEST(PageScan, page_text_table) {
    const std::string filler(2100, ' ');
    const std::vector<ScanCase> cases = {
        {"title only", "<html><head><TITLE>Golf\tClub</title></head>", "3#golf club"},
        {"home and web blanked in the title", "<title>My HomePage on the Web</title>", "3#my     page on the    "},
        {"keywords win", "<title>t</title><meta name=\"keywords\" content=\"golf, clubs\">", "1#golf, clubs\""},
        {"description after the title", "<title>t</title><meta name=\"description\" content=\"all about golf\"></head>",
         "2#all about golf\""},
        {"description before any title is ignored",
         "<meta name=\"description\" content=\"all about golf\">" + filler + "<title>The Title</title></head>",
         "3#the title"},
        {"short keywords leave the earlier text",
         "<title>Golf</title><meta name=keywords content=\"ab\"></head>", "3#golf"},
        {"only the first meta tag of a piece is looked at",
         "<title>t</title><meta name=\"description\" content=\"about golf\"><meta name=\"keywords\" "
         "content=\"golf, tees\"></head>",
         "2#about golf\""},
        {"the next piece starts after the description tag",
         "<title>t</title><meta name=\"description\" content=\"about golf\"><meta name=\"keywords\" "
         "content=\"golf, tees\">" + filler + "</head>",
         "1#golf, tees\""},
        {"another meta tag does not replace the description",
         "<title>t</title><meta name=\"description\" content=\"about golf\">" + filler +
             "<meta name=\"generator\" content=\"editor 4.0\">" + filler,
         "2#about golf\""},
        {"the head ends the scan", "<title>t</title></head>" + filler + "<meta name=keywords content=\"later words\">",
         "3#t"},
        {"a tag cut by the piece's end is read again whole",
         "<title>t</title>" + std::string(2020, ' ') + "<meta name=\"keywords\" content=\"golf, tees\">",
         "1#golf, tees\""},
        {"no text", "<html><body>nothing</body></html>", ""},
        {"keywords without a title", "<meta name=\"KEYWORDS\" content=\"Cars, Buses\">", "1#cars, buses\""},
    };
    TempDir dir("vtl-tagwell");
    for (const ScanCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ScanPageText(c.page), c.text);
        platform::fs::File file;
        ASSERT_TRUE(platform::fs::Succeeded(file.Open(dir.WriteFile("page.html", c.page), platform::fs::Access::kRead,
                                                      platform::fs::Share::kReadWrite,
                                                      platform::fs::Disposition::kOpenExisting)));
        EXPECT_EQ(ScanPageText(file), c.text);
    }
}

TEST(PageScan, urls_of_a_host) {
    EXPECT_EQ(FirstPageUrl("golf.example"), "http://www.golf.example");
    EXPECT_EQ(SecondPageUrl("golf.example"), "http://golf.example");
    EXPECT_EQ(FirstPageUrl("WWW.golf.example"), "http://WWW.golf.example");
    EXPECT_EQ(SecondPageUrl("WWW.golf.example"), "");
}

}  // namespace
}  // namespace rating
