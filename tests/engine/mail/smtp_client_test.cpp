// The SMTP client on loopback: against a real server (aiosmtpd) for what it delivers and how,
// and against a scripted server for split replies, refused recipients, refused header values and
// a server that never answers.

#include "engine/mail/smtp_client.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <algorithm>
#include <filesystem>
#include <future>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/engine_state.h"
#include "engine/mail/mail_message.h"
#include "platform/net/host_resolution.h"
#include "platform/net/winsock_errors.h"
#include "tests/engine/mail/mail_fixture.h"
#include "tests/engine/mail/smtp_peer.h"
#include "tests/support/run_command.h"

namespace engine_test {
namespace {

using Connection = ScriptedSmtpServer::Connection;

class SmtpClientTest : public MailTest {
protected:
    std::string Message(const std::string& text) { return WriteFile("message.txt", text); }
};

class AiosmtpdTest : public SmtpClientTest {
protected:
    void SetUp() override {
        SmtpClientTest::SetUp();
        if (!AiosmtpdPeer::Available()) GTEST_SKIP() << "python3-aiosmtpd (aiosmtpd for /usr/bin/python3) is not installed";
    }
};

TEST_F(AiosmtpdTest, recipients_split_at_commas_and_blanks_get_one_rcpt_each) {
    for (const std::string list : {"a@example.org, b@example.org", "a@example.org,,b@example.org"}) {
        AiosmtpdPeer peer;
        ASSERT_TRUE(peer.serving());
        EXPECT_EQ(engine::SendMail("127.0.0.1", "admin@example.org", list, Message("Subject: x\n\nhi\n"),
                                   peer.port()),
                  1)
            << list;
        EXPECT_EQ(peer.Saved("commands"), "RCPT a@example.org\nRCPT b@example.org\n") << list;
        EXPECT_EQ(peer.Saved("0.mail"),
                  "MAIL FROM:<admin@example.org>\nRCPT TO:<a@example.org>\nRCPT TO:<b@example.org>\n");
    }
}

TEST_F(AiosmtpdTest, a_composed_report_arrives_with_its_headers_and_its_text_whole) {
    machine_root_.WriteSettings("[Email]\nAdminEmail=admin@example.org\nReturnReceipt=1\n");
    std::string long_line;
    for (int i = 0; i < 700; ++i) long_line += static_cast<char>('a' + i % 26);
    const std::string report_text =
        "Top sites\n.starts with a dot\n..two dots\n.\ncaf\xE9 x=41&y=3D\n" + long_line + "\nend ";
    const std::string report = WriteFile("report.txt", report_text);
    const std::string message = machine_root_.Root() + "/msg.txt";
    ASSERT_TRUE(engine::ComposeMailMessage(message, "a@example.org", "Weekly", "report", report));

    AiosmtpdPeer peer;
    ASSERT_TRUE(peer.serving());
    EXPECT_EQ(engine::SendMail("127.0.0.1", "admin@example.org", "a@example.org", message, peer.port()), 1);
    const std::string eml = peer.Saved("0.eml");
    const std::regex headers(
        "Date: (Sun|Mon|Tue|Wed|Thu|Fri|Sat), \\d\\d (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
        "\\d\\d\\d\\d \\d\\d:\\d\\d:\\d\\d \\S+\r\n"
        "From: admin@example.org\r\n"
        "Subject: Weekly\r\n"
        "To: a@example.org\r\n"
        "Return-receipt-to: admin@example.org\r\n"
        "Message-ID: <\\d{12,}\\.\\d+@\\S+>\r\n"
        "MIME-Version: 1.0\r\n"
        "Content-Type: text/plain; charset=iso-8859-1\r\n"
        "Content-Transfer-Encoding: quoted-printable\r\n"
        "\r\n"
        "[^]*");
    EXPECT_TRUE(std::regex_match(eml, headers)) << eml;
    std::string body = peer.Saved("0.body");
    body.erase(std::remove(body.begin(), body.end(), '\r'), body.end());
    EXPECT_EQ(body, "report\n\n" + report_text + "\n");
}

TEST_F(AiosmtpdTest, a_refused_first_recipient_still_lets_the_message_through) {
    AiosmtpdPeer peer({"a@example.org"});
    ASSERT_TRUE(peer.serving());
    EXPECT_EQ(engine::SendMail("127.0.0.1", "", "a@example.org b@example.org", Message("hi\n"), peer.port()), 1);
    EXPECT_EQ(peer.Saved("0.mail"), "MAIL FROM:<>\nRCPT TO:<b@example.org>\n");
}

TEST_F(AiosmtpdTest, the_only_recipient_refused_gives_0_and_no_message) {
    AiosmtpdPeer peer({"a@example.org"});
    ASSERT_TRUE(peer.serving());
    EXPECT_EQ(engine::SendMail("127.0.0.1", "", "a@example.org", Message("hi\n"), peer.port()), 0);
    EXPECT_EQ(peer.Saved("commands"), "RCPT a@example.org\n");
    EXPECT_FALSE(peer.Has("0.mail"));
}

// MailReport as alerts and schedules call it, through port 25: in a network namespace of the
// test's own, where aiosmtpd may take that port on the namespace's loopback.
TEST_F(AiosmtpdTest, a_report_is_mailed_through_port_25) {
    machine_root_.WriteSettings("[Email]\nMailServer=127.0.0.1\nAdminEmail=admin@example.org\n");
    const std::string report = WriteFile("report.txt", "Usage over 4 hours\n.host 10.0.0.9\n");
    std::string skip;
    int result = -1;
    std::string body;
    std::thread inside([&] {
        if (unshare(CLONE_NEWNET) != 0) {
            skip = "cannot make a network namespace";
            return;
        }
        if (!test_support::RunIp({"link", "set", "lo", "up"})) {
            skip = "cannot bring up lo (ip from iproute2)";
            return;
        }
        // The server is started from this thread, so it lives in the namespace too.
        AiosmtpdPeer peer({}, engine::kSmtpPort);
        if (!peer.serving()) {
            skip = "aiosmtpd did not start on port 25";
            return;
        }
        result = engine::MailReport("a@example.org", "Alert", "alert", report);
        body = peer.Saved("0.body");
    });
    inside.join();
    if (!skip.empty()) GTEST_SKIP() << skip;
    EXPECT_EQ(result, 1);
    body.erase(std::remove(body.begin(), body.end(), '\r'), body.end());
    EXPECT_EQ(body, "alert\n\nUsage over 4 hours\n.host 10.0.0.9\n");
    EXPECT_TRUE(std::filesystem::is_empty(engine::EngineTempDirectory()));
}

TEST_F(SmtpClientTest, a_greeting_in_two_sends_is_one_reply_and_the_dialogue_goes_on) {
    std::vector<std::string> lines;
    ScriptedSmtpServer server([&](Connection& c) {
        c.Send("220-first\r\n");
        c.Send("220 second\r\n");
        // From here on as any server: the greeting is not sent again.
        const std::string helo = c.ReadLine();
        lines.push_back(helo);
        c.Send("250 hello\r\n");
        for (;;) {
            bool ended = false;
            const std::string line = c.ReadLine(&ended);
            if (ended) return;
            lines.push_back(line);
            if (line == "DATA") {
                c.Send("354 go on\r\n");
                for (std::string text; (text = c.ReadLine(&ended)) != "." && !ended;) lines.push_back(text);
                lines.push_back(".");
                c.Send("250 accepted\r\n");
            } else if (line == "QUIT") {
                c.Send("221 bye\r\n");
                return;
            } else {
                c.Send("250 OK\r\n");
            }
        }
    });
    const std::string message = Message(".dot\ncaf\xE9\n\nlast\n");
    EXPECT_EQ(engine::SendMail("127.0.0.1", "me@x", "a@x", message, server.port()), 1);
    server.Join();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].rfind("HELO ", 0), 0u);
    EXPECT_GT(lines[0].size(), 5u);
    lines.erase(lines.begin());
    EXPECT_EQ(lines, (std::vector<std::string>{"MAIL FROM:<me@x>", "RCPT TO:<a@x>", "DATA", "..dot",
                                               "cafi", "", "last", ".", "QUIT"}));
}

TEST_F(SmtpClientTest, the_only_recipient_refused_sends_no_data) {
    std::vector<std::string> lines;
    ScriptedSmtpServer server([&](Connection& c) {
        c.Send("220 ready\r\n");
        lines.push_back(c.ReadLine());
        c.Send("250 hello\r\n");
        lines.push_back(c.ReadLine());
        c.Send("250 OK\r\n");
        lines.push_back(c.ReadLine());
        c.Send("550 no such user\r\n");
        for (const std::string& line : c.ReadToEnd()) lines.push_back(line);
    });
    EXPECT_EQ(engine::SendMail("127.0.0.1", "me@x", "a@x", Message("hi\n"), server.port()), 0);
    server.Join();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "MAIL FROM:<me@x>");
    EXPECT_EQ(lines[2], "RCPT TO:<a@x>");
}

TEST_F(SmtpClientTest, error_replies_end_the_delivery_with_0) {
    struct Case {
        std::vector<int> rcpt_codes;
        int result;
    } cases[] = {
        {{550, 250}, 1},   // the first of two refused: the second takes the message
        {{250, 550}, 1},   // the last refused after an accepted one
        {{550, 550}, 0},
        {{451}, 0},        // any other code ends the dialogue
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines;
        ScriptedSmtpServer server(PoliteScript(&lines, c.rcpt_codes));
        const std::string recipients = c.rcpt_codes.size() == 2 ? "a@x,b@x" : "a@x";
        EXPECT_EQ(engine::SendMail("127.0.0.1", "me@x", recipients, Message("hi\n"), server.port()), c.result);
        server.Join();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "DATA"), c.result);
    }
}

TEST_F(SmtpClientTest, values_that_could_inject_lines_are_refused_before_any_connection) {
    ScriptedSmtpServer server([](Connection&) {});
    EXPECT_EQ(engine::SendMail("127.0.0.1", "me@x\r\nRCPT TO:<b@y>", "a@x", Message("hi\n"), server.port()), 0);
    EXPECT_EQ(engine::SendMail("127.0.0.1", "me@x", "a@x>", Message("hi\n"), server.port()), 0);
    EXPECT_EQ(engine::SendMail("127.0.0.1", "me@x", "a@x\r\nDATA", Message("hi\n"), server.port()), 0);
    EXPECT_FALSE(server.Connected());
}

TEST_F(SmtpClientTest, a_server_name_the_resolver_does_not_know_gives_0) {
    platform::net::ScopedHostResolver resolver([](std::string_view, std::uint32_t*) {
        return platform::net::kWsaHostNotFound;
    });
    EXPECT_EQ(engine::SendMail("mail.example.org", "me@x", "a@x", Message("hi\n"), 25), 0);
}

// Why a delivery failed: the name, the connection, or the command and the server's own reply.
TEST_F(AiosmtpdTest, a_failed_delivery_says_why) {
    std::string failure;
    {
        AiosmtpdPeer peer({"a@example.org"});
        ASSERT_TRUE(peer.serving());
        EXPECT_EQ(engine::SendMail("127.0.0.1", "", "a@example.org", Message("hi\n"), peer.port(), &failure), 0);
        EXPECT_EQ(failure, "the mail server 127.0.0.1 answered RCPT TO:<a@example.org> with \"550 mailbox unavailable\"");
    }
    std::uint16_t closed = 0;
    {
        // A port that was free a moment ago and that nobody listens on: the connection is refused.
        platform::net::TcpSocket probe;
        ASSERT_EQ(platform::net::TcpSocket::Open(&probe), 0);
        ASSERT_EQ(probe.Bind(platform::net::LoopbackAddress(), 0), 0);
        ASSERT_EQ(probe.LocalPort(&closed), 0);
    }
    EXPECT_EQ(engine::SendMail("127.0.0.1", "", "a@example.org", Message("hi\n"), closed, &failure), 0);
    EXPECT_EQ(failure, "the mail server 127.0.0.1 port " + std::to_string(closed) + " refused the connection");
    {
        platform::net::ScopedHostResolver resolver([](std::string_view, std::uint32_t*) {
            return platform::net::kWsaHostNotFound;
        });
        EXPECT_EQ(engine::SendMail("mail.example.org", "", "a@example.org", Message("hi\n"), 25, &failure), 0);
        EXPECT_EQ(failure, "the mail server name mail.example.org was not resolved");
    }
    // Delivered: no failure.
    AiosmtpdPeer peer;
    ASSERT_TRUE(peer.serving());
    failure = "left from before";
    EXPECT_EQ(engine::SendMail("127.0.0.1", "", "a@example.org", Message("hi\n"), peer.port(), &failure), 1);
    EXPECT_EQ(failure, "left from before");
}

// A report that could not be mailed: one log line with the reason (the caller's next line says
// where the report was saved). Port 25 of a network namespace of the test's own, where nothing
// listens, refuses; there aiosmtpd may take the port to refuse the recipient.
TEST_F(AiosmtpdTest, a_report_that_cannot_be_mailed_logs_why) {
    machine_root_.WriteSettings("[Email]\nMailServer=127.0.0.1\nAdminEmail=admin@example.org\n");
    const std::string report = WriteFile("report.txt", "Usage over 4 hours\n");
    std::string skip;
    int refused = -1;
    int unavailable = -1;
    std::thread inside([&] {
        if (unshare(CLONE_NEWNET) != 0 || !test_support::RunIp({"link", "set", "lo", "up"})) {
            skip = "cannot make a network namespace with its loopback up";
            return;
        }
        refused = engine::MailReport("a@example.org", "Alert", "alert", report);
        AiosmtpdPeer peer({"a@example.org"}, engine::kSmtpPort);
        if (!peer.serving()) {
            skip = "aiosmtpd did not start on port 25";
            return;
        }
        unavailable = engine::MailReport("a@example.org", "Alert", "alert", report);
    });
    inside.join();
    if (!skip.empty()) GTEST_SKIP() << skip;
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(unavailable, 0);
    std::vector<std::string> lines;
    const std::string log = EngineLog();
    for (std::size_t at = 0; at < log.size();) {
        std::size_t end = log.find('\n', at);
        if (end == std::string::npos) end = log.size();
        lines.push_back(log.substr(at, end - at));
        at = end + 1;
    }
    ASSERT_EQ(lines.size(), 2u) << log;
    // Without the time: the C locale's "%c" and a colon, 25 characters.
    const auto text = [](const std::string& line) { return line.size() > 25 ? line.substr(25) : line; };
    EXPECT_EQ(text(lines[0]), "Mail to a@example.org not sent: the mail server 127.0.0.1 port 25 refused the connection");
    EXPECT_EQ(text(lines[1]), "Mail to a@example.org not sent: the mail server 127.0.0.1 answered "
                              "RCPT TO:<a@example.org> with \"550 mailbox unavailable\"");
    EXPECT_TRUE(std::filesystem::is_empty(engine::EngineTempDirectory()));
}

TEST_F(SmtpClientTest, a_server_that_never_answers_is_left_when_the_engine_stops) {
    std::promise<void> client_done;
    std::shared_future<void> done = client_done.get_future().share();
    ScriptedSmtpServer server([done](Connection&) { done.wait(); });
    auto result = std::async(std::launch::async, [&] {
        return engine::SendMail("127.0.0.1", "me@x", "a@x", Message("hi\n"), server.port());
    });
    ASSERT_TRUE(server.WaitConnected());
    engine::StopEvent().Set();
    EXPECT_EQ(result.get(), 0);
    client_done.set_value();
}

}  // namespace
}  // namespace engine_test
