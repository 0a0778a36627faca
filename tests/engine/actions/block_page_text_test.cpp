// The block page's text: the rule's message as stored, or message 11 with the escaped site name,
// inside resource 1059, at most 600 characters.

#include <gtest/gtest.h>

#include <string>

#include "engine/actions/block_page_text.h"
#include "engine/actions/text_inserts.h"

namespace engine {
namespace {

constexpr char kPage[] =
    "HTTP/1.0 200 OK\r\nContent-type: text/html\r\nPragma: no-cache\r\n\r\n<HTML><TITLE>Connection "
    "Blocked</TITLE><BODY><p><center><b>%s</b></center><p></BODY></HTML>\r\n";
constexpr char kNotPermitted[] = "Connection to %s is not permitted";

std::string Page(const std::string& message) {
    return "HTTP/1.0 200 OK\r\nContent-type: text/html\r\nPragma: no-cache\r\n\r\n<HTML><TITLE>"
           "Connection Blocked</TITLE><BODY><p><center><b>" +
           message + "</b></center><p></BODY></HTML>\r\n";
}

TEST(BlockPageText, WithoutARuleMessageTheEscapedSiteIsNamed) {
    EXPECT_EQ(BlockPageText(kPage, kNotPermitted, std::nullopt, "www.example.com"),
              Page("Connection to www.example.com is not permitted"));
    EXPECT_EQ(BlockPageText(kPage, kNotPermitted, "", "a<b>&c\"'"),
              Page("Connection to a&lt;b&gt;&amp;c&quot;&#39; is not permitted"));
}

TEST(BlockPageText, TheRuleMessageGoesInAsStored) {
    const std::string script =
        "<script language=\"javascript\">window.location.replace('http://intranet/policy.htm');"
        "</script>";
    EXPECT_EQ(BlockPageText(kPage, kNotPermitted, script, "<site>"), Page(script));
    EXPECT_EQ(BlockPageText(kPage, kNotPermitted, "Games & <b>chat</b> %s %d", "x"),
              Page("Games & <b>chat</b> %s %d"));
}

TEST(BlockPageText, AtMost600CharactersGoIntoTheFrame) {
    const std::string page = BlockPageText(kPage, kNotPermitted, std::string(700, 'm'), "x");
    EXPECT_EQ(page.size(), kBlockPageFrameLimit);
    EXPECT_EQ(page, Page(std::string(700, 'm')).substr(0, 600));
}

TEST(TextInserts, PercentSIsFilledInOrderAndNothingElseIsAFormat) {
    struct Case {
        const char* text_template;
        std::initializer_list<std::string_view> inserts;
        const char* expected;
    };
    const Case cases[] = {
        {"From Vantrel on %s: %s", {"MONITOR", "blocked"}, "From Vantrel on MONITOR: blocked"},
        {"%s and %s", {"one"}, "one and "},
        {"100%% %d %x %", {}, "100% %d %x %"},
        {"%s", {"%s%n%d"}, "%s%n%d"},
    };
    for (const Case& c : cases) EXPECT_EQ(FillTextInserts(c.text_template, c.inserts), c.expected);
    EXPECT_EQ(FillTextInserts("Vantrel on %s", {"MONITOR"}, 9), "Vantrel o");
}

}  // namespace
}  // namespace engine
