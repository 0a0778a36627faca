// The extension's status and header text as vtlweb sends it: framing lines dropped, anything that
// would let the text make header lines of its own refused whole.

#include "platform/isapi/response_header.h"

#include <gtest/gtest.h>

namespace platform::isapi {
namespace {

using Headers = std::vector<std::pair<std::string, std::string>>;

TEST(ResponseHeader, statuses_and_lines_are_read) {
    const struct {
        const char* status;
        const char* header;
        unsigned code;
        Headers headers;
        const char* body_start;
    } cases[] = {
        {"", "Content-type: text/html\r\n\r\n", 200, {{"Content-type", "text/html"}}, ""},
        {"", "", 200, {}, ""},
        {"302 Found", "Location: /x.htm\r\n\r\n", 302, {{"Location", "/x.htm"}}, ""},
        {"404", "", 404, {}, ""},
        {" 200 OK ", "A:1\nB:   two words  \n\n", 200, {{"A", "1"}, {"B", "two words"}}, ""},
        {"", "A: 1\r\n", 200, {{"A", "1"}}, ""},
        {"", "A: 1\r\n\r\n<HTML>\r\n", 200, {{"A", "1"}}, "<HTML>\r\n"},
        {"", "Content-Length: 5\r\nConnection: close\r\ntransfer-encoding: chunked\r\nX: y\r\n\r\n",
         200, {{"X", "y"}}, ""},
        {"", "Set-Cookie: a=b; path=/\r\nX-Tab: a\tb\r\n\r\n", 200,
         {{"Set-Cookie", "a=b; path=/"}, {"X-Tab", "a\tb"}}, ""},
    };
    for (const auto& c : cases) {
        const std::optional<ResponseHead> head = ParseResponseHeader(c.status, c.header);
        ASSERT_TRUE(head.has_value()) << c.status << "|" << c.header;
        EXPECT_EQ(head->status_code, c.code) << c.header;
        EXPECT_EQ(head->headers, c.headers) << c.header;
        EXPECT_EQ(head->body_start, c.body_start) << c.header;
    }
}

TEST(ResponseHeader, what_cannot_be_sent_as_given_is_refused) {
    const struct {
        const char* status;
        const char* header;
    } cases[] = {
        {"OK", ""},
        {"99 Low", ""},
        {"600 High", ""},
        {"2000", ""},
        {"20", ""},
        {"200OK", ""},
        {"", "A: 1\rB: 2\r\n\r\n"},
        {"", "A: 1\r\r\n\r\n"},
        {"", "NoColon\r\n\r\n"},
        {"", ": value\r\n\r\n"},
        {"", "Bad Name: v\r\n\r\n"},
        {"", "X: bell\a\r\n\r\n"},
        {"", "X: del\x7f\r\n\r\n"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(ParseResponseHeader(c.status, c.header).has_value())
            << c.status << "|" << c.header;
    }
}

}  // namespace
}  // namespace platform::isapi
