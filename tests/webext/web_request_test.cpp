// One request through the extension's request handler, with a test control block and a scripted
// engine server on the test's machine root: the response's exact frame, the escaping of the
// extension's own texts, the login's password rules and the web client id.

#include "webext/web_request.h"

#include <gtest/gtest.h>

#include "tests/support/machine_root.h"
#include "tests/webext/scripted_web_rpc.h"
#include "tests/webext/test_block.h"
#include "webext/html_output.h"

namespace webext_test {
namespace {

constexpr char kFrameStart[] =
    "<HTML>\r\n\r\n<HEAD><TITLE>Vantrel</TITLE></HEAD>\r\n\r\n<BODY>\r\n\r\n";
constexpr char kFrameEnd[] = "</BODY>\r\n\r\n</HTML>\r\n";

class WebRequestTest : public test_support::MachineRootTest {
protected:
    void SetUp() override { ASSERT_TRUE(server_.Start()); }

    // The body between the page's frame, after checking the frame and the header.
    std::string Run(TestBlock& t) {
        EXPECT_EQ(webext::HandleWebRequest(t.Block()), platform::isapi::HSE_STATUS_SUCCESS);
        EXPECT_EQ(t.header, "(none)|Content-type: text/html\r\n\r\n");
        const std::string start = kFrameStart;
        const std::string end = kFrameEnd;
        if (t.written.size() < start.size() + end.size() || t.written.compare(0, start.size(), start) != 0 ||
            t.written.compare(t.written.size() - end.size(), end.size(), end) != 0) {
            ADD_FAILURE() << "not in the page's frame: " << t.written;
            return t.written;
        }
        return t.written.substr(start.size(), t.written.size() - start.size() - end.size());
    }

    ScriptedWebRpc server_;
};

TEST_F(WebRequestTest, no_fields_or_no_Submit_gives_only_the_frame) {
    for (const char* body : {"", "Password=x", "a=1&b", "Submit=Nothing"}) {
        TestBlock t;
        t.body = body;
        EXPECT_EQ(Run(t), "") << body;
    }
    EXPECT_TRUE(server_.Calls().empty());
}

TEST_F(WebRequestTest, the_extensions_own_texts_reach_the_browser_as_entities) {
    TestBlock t;
    webext::WriteHtmlHeader(t.Block(), "a<b>&\"c\"");
    webext::WriteHtmlEscaped(t.Block(), "");
    webext::WriteHtmlFooter(t.Block());
    EXPECT_EQ(t.written,
              "<HTML>\r\n\r\n<HEAD><TITLE>a&lt;b&gt;&amp;&quot;c&quot;</TITLE></HEAD>\r\n\r\n"
              "<BODY>\r\n\r\n</BODY>\r\n\r\n</HTML>\r\n");

    TestBlock untitled;
    webext::WriteHtmlHeader(untitled.Block(), nullptr);
    EXPECT_EQ(untitled.written, "<HTML>\r\n\r\n<BODY>\r\n\r\n");

    // Escaped text goes out in pieces of 1024 characters or a little more, and the rest.
    TestBlock pieces;
    webext::WriteHtmlEscaped(pieces.Block(), std::string(1023, 'a') + "&" + std::string(10, 'b'));
    EXPECT_EQ(pieces.writes, (std::vector<std::size_t>{1028, 10}));
}

TEST_F(WebRequestTest, a_login_by_get_calls_nothing_and_a_post_passes_at_most_255_characters) {
    TestBlock get;
    get.method = "GET";
    get.query = "Submit=Login&Password=secret";
    EXPECT_EQ(Run(get), "Missing field password");
    EXPECT_TRUE(server_.Calls().empty());

    TestBlock missing;
    missing.body = "Submit=login";
    EXPECT_EQ(Run(missing), "Missing field password");
    EXPECT_TRUE(server_.Calls().empty());

    server_.result = 0;
    TestBlock post;
    post.body = "Submit=Login&Password=" + std::string(300, 'p');
    EXPECT_EQ(Run(post), "Login fail");
    TestBlock with_cmd;
    with_cmd.body = "Submit=LOGIN&Password=a%26b&CmdID=9";
    EXPECT_EQ(Run(with_cmd), "Login fail");
    const auto calls = server_.Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].operation, "WebLogin");
    EXPECT_EQ(calls[0].text, std::string(255, 'p'));
    EXPECT_EQ(calls[0].number, 1);
    EXPECT_EQ(calls[0].client_id, "10.0.0.9");
    EXPECT_EQ(calls[1].text, "a&b");
    EXPECT_EQ(calls[1].number, 9);
}

TEST_F(WebRequestTest, the_client_id_is_the_remote_host_cut_to_64_bytes_else_the_address) {
    server_.result = 0;
    TestBlock named;
    named.body = "Submit=Logout";
    named.variables["REMOTE_HOST"] = std::string(64, 'h') + "tail!!";
    EXPECT_EQ(Run(named), "Logout fail");
    TestBlock addressed;
    addressed.body = "Submit=Logout";
    addressed.variables.erase("REMOTE_HOST");
    addressed.variables["REMOTE_ADDR"] = "192.0.2.5";
    EXPECT_EQ(Run(addressed), "Logout fail");
    const auto calls = server_.Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].client_id, std::string(64, 'h'));
    EXPECT_EQ(calls[1].client_id, "192.0.2.5");
}

TEST_F(WebRequestTest, a_form_error_message_is_escaped_and_calls_nothing) {
    TestBlock t;
    t.body = "Submit=Submit+Report&CmdID=21";
    EXPECT_EQ(Run(t), "Not implemented");
    TestBlock too_long;
    too_long.body = "Submit=VTLREQUEST&VTLREQUEST=" + std::string(256, '1');
    EXPECT_EQ(Run(too_long), "VTLREQUEST too long");
    EXPECT_TRUE(server_.Calls().empty());
}

}  // namespace
}  // namespace webext_test
