// vtlweb as the engine runs it, staged in a temporary installation with the test extension beside
// it: static files byte-exact with their types, every way out of the document root refused, the
// extension's view of GET and POST requests, a body split between preloaded bytes and client
// reads, eight requests at once, the body limit, a missing extension, and the start with no
// arguments on the port of vtldata.ini. Every server ends cleanly on SIGTERM.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sched.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/isapi/extension_host.h"
#include "platform/isapi/request_path.h"
#include "platform/isapi/web_server.h"
#include "platform/log/event_log.h"
#include "tests/platform/isapi/echo_answer.h"
#include "tests/platform/isapi/vtlweb_fixture.h"
#include "tests/support/machine_root.h"
#include "tests/support/run_command.h"

namespace platform::isapi::test {
namespace {

std::string Bytes(std::size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>((i * 131 + seed + i / 509) & 0xff);
    }
    return bytes;
}

std::string Extension(const std::string& query = {}) {
    return std::string(kExtensionScriptName) + (query.empty() ? "" : "?" + query);
}

class VtlwebTest : public test_support::MachineRootTest {
protected:
    VtlwebTest() { LetTheWebServerRead(site_.Path()); }

    void Serve(bool with_extension) {
        install_ = std::make_unique<StagedInstallation>(with_extension);
        ASSERT_TRUE(install_->ok());
        ASSERT_TRUE(server_.Start(install_->Program(), {"--port", "0", "--listen", "127.0.0.1",
                                                        "--root", site_.Join("htdocs")}));
        port_ = server_.port();
    }

    void TearDown() override {
        if (server_.pid() <= 0) return;
        const int status = server_.Terminate();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }

    test_support::TempDir site_{"vtl-vtlweb-site"};
    std::unique_ptr<StagedInstallation> install_;
    VtlwebProcess server_;
    std::uint16_t port_ = 0;
};

TEST_F(VtlwebTest, static_files_come_back_byte_exact_with_their_content_types) {
    const struct {
        const char* file;
        const char* target;
        const char* type;
        std::string contents;
    } files[] = {
        {"htdocs/index.htm", "/", "text/html", "<HTML><BODY>start</BODY></HTML>\r\n"},
        {"htdocs/sub/index.htm", "/sub/", "text/html", "<HTML>sub</HTML>"},
        {"htdocs/main.jpg", "/main.jpg", "image/jpeg", Bytes(70000, 1)},
        {"htdocs/logo.GIF", "/logo.GIF", "image/gif", Bytes(300, 2)},
        {"htdocs/chart.png", "/chart.png", "image/png", Bytes(4096, 3)},
        {"htdocs/style.css", "/style.css", "text/css", "body { color: black; }\n"},
        {"htdocs/app.js", "/app.js", "application/javascript", "var a = 1;\n"},
        {"htdocs/read me.txt", "/read%20me.txt", "text/plain", "notes\n"},
        {"htdocs/empty.htm", "/empty.htm", "text/html", ""},
    };
    for (const auto& f : files) site_.WriteFile(f.file, f.contents);
    Serve(true);
    for (const auto& f : files) {
        HttpAnswer answer = Get(port_, f.target);
        EXPECT_EQ(answer.status, 200) << f.target;
        EXPECT_EQ(answer.headers["content-type"], f.type) << f.target;
        EXPECT_TRUE(answer.body == f.contents) << f.target;

        HttpAnswer head = Exchange(port_, std::string("HEAD ") + f.target +
                                                    " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
        EXPECT_EQ(head.status, 200) << f.target;
        EXPECT_EQ(head.headers["content-length"], std::to_string(f.contents.size())) << f.target;
        EXPECT_EQ(head.body, "") << f.target;
    }
}

TEST_F(VtlwebTest, paths_out_of_the_root_missing_files_and_other_methods_are_refused) {
    site_.WriteFile("htdocs/index.htm", "start");
    site_.WriteFile("htdocs/data.ini", "[VTLDATA]");
    site_.WriteFile("outside/secret.htm", "secret");
    ASSERT_EQ(::symlink("../outside/secret.htm", site_.Join("htdocs/link.htm").c_str()), 0);
    Serve(true);
    const struct {
        const char* request_line;
        int status;
    } cases[] = {
        {"GET /../outside/secret.htm", 400},
        {"GET /sub/../../outside/secret.htm", 400},
        {"GET /%2e%2e/outside/secret.htm", 400},
        {"GET /%2E%2E%2Foutside%2Fsecret.htm", 400},
        {"GET /%zz", 400},
        {"GET /index.htm%00.gif", 400},
        {"GET /link.htm", 404},
        {"GET /missing.htm", 404},
        {"GET /data.ini", 404},
        {"POST /index.htm", 405},
        {"DELETE /index.htm", 405},
    };
    for (const auto& c : cases) {
        HttpAnswer answer =
            Exchange(port_, std::string(c.request_line) +
                                " HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Length: 0\r\n\r\n");
        EXPECT_EQ(answer.status, c.status) << c.request_line;
        EXPECT_EQ(answer.body.find("secret"), std::string::npos) << c.request_line;
        if (c.status == 405) {
            EXPECT_EQ(answer.headers["allow"], "GET, HEAD");
        }
    }
}

TEST_F(VtlwebTest, get_and_post_reach_the_extension_with_the_client_address_and_no_host_name) {
    Serve(true);
    HttpAnswer get = Get(port_, Extension("Submit=Login&Password=a%26b+c"));
    ASSERT_EQ(get.status, 200);
    EXPECT_EQ(get.headers["content-type"], "text/plain");
    EXPECT_EQ(get.headers["x-echo"], "yes");
    EchoAnswer answer = ReadEchoAnswer(get.body);
    ASSERT_TRUE(answer.complete);
    EXPECT_EQ(answer.values["method"], "GET");
    EXPECT_EQ(answer.values["query"], "Submit=Login&Password=a%26b+c");
    EXPECT_EQ(answer.values["total"], "0");
    EXPECT_EQ(answer.values["REQUEST_METHOD"], "GET");
    EXPECT_EQ(answer.values["QUERY_STRING"], "Submit=Login&Password=a%26b+c");
    EXPECT_EQ(answer.values["CONTENT_LENGTH"], "0");
    EXPECT_EQ(answer.values["SERVER_NAME"], "127.0.0.1");
    EXPECT_EQ(answer.values["SERVER_PORT"], std::to_string(port_));
    EXPECT_EQ(answer.values["SCRIPT_NAME"], "/cgi-bin/vtlhttp.dll");
    EXPECT_EQ(answer.values["REMOTE_ADDR"], "127.0.0.1");
    EXPECT_EQ(answer.values["REMOTE_HOST"], "[]");

    const std::string form = "Submit=ReportForm&Type=3";
    HttpAnswer post = Post(port_, "/CGI-BIN/VTLHTTP.DLL/extra?x=1", form);
    ASSERT_EQ(post.status, 200);
    answer = ReadEchoAnswer(post.body);
    EXPECT_EQ(answer.values["method"], "POST");
    EXPECT_EQ(answer.values["query"], "x=1");
    EXPECT_EQ(answer.values["path_info"], "/extra");
    EXPECT_EQ(answer.values["content_type"], "application/x-www-form-urlencoded");
    EXPECT_EQ(answer.values["CONTENT_TYPE"], "application/x-www-form-urlencoded");
    EXPECT_EQ(answer.values["CONTENT_LENGTH"], std::to_string(form.size()));
    EXPECT_EQ(answer.values["REMOTE_ADDR"], "127.0.0.1");
    EXPECT_EQ(answer.values["REMOTE_HOST"], "[]");
    EXPECT_EQ(answer.body, form);
}

TEST_F(VtlwebTest, a_200_KiB_body_arrives_split_and_the_answer_reaches_the_client_byte_exact) {
    Serve(true);
    const std::string body = Bytes(200 * 1024, 7);
    HttpAnswer post = Post(port_, Extension(), body, "application/octet-stream");
    ASSERT_EQ(post.status, 200);
    EXPECT_EQ(post.headers["content-length"], std::to_string(post.body.size()));
    const EchoAnswer answer = ReadEchoAnswer(post.body);
    ASSERT_TRUE(answer.complete);
    EXPECT_EQ(answer.values.at("total"), std::to_string(body.size()));
    EXPECT_EQ(answer.values.at("preloaded"), std::to_string(kPreloadedBodyLimit));
    EXPECT_EQ(answer.values.at("read"), std::to_string(body.size() - kPreloadedBodyLimit));
    EXPECT_TRUE(answer.body == body);

    // The whole limit still goes through; one byte more does not.
    HttpAnswer at_limit = Post(port_, Extension(), Bytes(kBodyLimit, 8));
    ASSERT_EQ(at_limit.status, 200);
    EXPECT_EQ(ReadEchoAnswer(at_limit.body).values.at("total"), std::to_string(kBodyLimit));
    EXPECT_EQ(Post(port_, Extension(), Bytes(kBodyLimit + 1, 9)).status, 413);
}

TEST_F(VtlwebTest, eight_requests_at_once_run_the_extension_on_several_threads) {
    Serve(true);
    constexpr int kRequests = 8;
    std::vector<HttpAnswer> answers(kRequests);
    std::vector<std::thread> clients;
    for (int i = 0; i < kRequests; ++i) {
        clients.emplace_back([&, i] { answers[i] = Get(port_, Extension("wait=8")); });
    }
    for (std::thread& client : clients) client.join();
    std::set<std::string> threads;
    for (const HttpAnswer& answer : answers) {
        ASSERT_EQ(answer.status, 200);
        const EchoAnswer echo = ReadEchoAnswer(answer.body);
        EXPECT_EQ(echo.values.at("overlap"), "8");
        threads.insert(echo.values.at("thread"));
    }
    EXPECT_EQ(threads.size(), static_cast<std::size_t>(kRequests));
}

TEST_F(VtlwebTest, a_2_MiB_body_gets_413_and_the_extension_is_not_called) {
    Serve(true);
    // Announced in the header, so the answer comes before the body is read.
    HttpAnswer refused =
        Exchange(port_, "POST " + Extension() + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
                        "Content-Length: 2097152\r\n\r\n" + Bytes(2 * 1024 * 1024, 4));
    EXPECT_EQ(refused.status, 413);
    // Sent in chunks without a length: refused when it grows past the limit.
    std::string chunked = "POST " + Extension() +
                          " HTTP/1.1\r\nHost: x\r\nConnection: close\r\nTransfer-Encoding: chunked\r\n\r\n";
    const std::string piece = Bytes(256 * 1024, 5);
    for (int i = 0; i < 8; ++i) chunked += "40000\r\n" + piece + "\r\n";
    chunked += "0\r\n\r\n";
    EXPECT_EQ(Exchange(port_, chunked).status, 413);

    HttpAnswer next = Get(port_, Extension());
    ASSERT_EQ(next.status, 200);
    EXPECT_EQ(ReadEchoAnswer(next.body).values.at("calls"), "1");
}

TEST_F(VtlwebTest, an_answer_whose_header_cannot_be_sent_gets_500) {
    Serve(true);
    HttpAnswer bad = Get(port_, Extension("header=bad"));
    EXPECT_EQ(bad.status, 500);
    EXPECT_EQ(bad.headers.count("x-bad"), 0u);
    HttpAnswer moved = Get(port_, Extension("status=302"));
    EXPECT_EQ(moved.status, 302);
    EXPECT_EQ(moved.headers["location"], "/moved.htm");
}

TEST_F(VtlwebTest, without_the_extension_its_requests_get_500_and_static_files_are_served) {
    site_.WriteFile("htdocs/index.htm", "start");
    Serve(false);
    EXPECT_EQ(Get(port_, Extension("Submit=Login")).status, 500);
    EXPECT_EQ(Post(port_, Extension(), "Submit=Login").status, 500);
    HttpAnswer page = Get(port_, "/index.htm");
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.body, "start");
}

TEST_F(VtlwebTest, started_with_no_arguments_it_serves_htdocs_on_the_port_of_vtldata_ini) {
    site_.WriteFile("htdocs/index.htm", "from the web server's folder");
    const std::uint16_t port = FreePort();
    ASSERT_NE(port, 0);
    machine_root_.WriteSettings("[VTLDATA]\r\nPort=" + std::to_string(port) + "\r\n");
    install_ = std::make_unique<StagedInstallation>(true);
    ASSERT_TRUE(install_->ok());
    ASSERT_TRUE(server_.Start(install_->Program(), {}, site_.Path(), port));
    ASSERT_TRUE(WaitForListener(port));
    HttpAnswer page = Get(port, "/");
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.body, "from the web server's folder");
    EXPECT_EQ(ReadEchoAnswer(Get(port, Extension()).body).values["SERVER_PORT"],
              std::to_string(port));
}

TEST_F(VtlwebTest, wrong_arguments_end_it_with_status_2) {
    install_ = std::make_unique<StagedInstallation>(false);
    ASSERT_TRUE(install_->ok());
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--port", "65536"}, {"--port"}, {"--what", "1"},
          {"--port", "-1"}}) {
        VtlwebProcess wrong;
        wrong.Start(install_->Program(), arguments, {}, 1);
        const int status = wrong.Wait();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << arguments[0];
    }
}

// Polls `done` until it holds, for at most 20 seconds; whether it held.
bool Eventually(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        ::usleep(2000);
    }
    return true;
}

// A TCP connection to 127.0.0.1:port from `from` (127.0.0.x), or -1.
int ConnectFrom(const char* from, std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, from, &local.sin_addr);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(port);
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0) {
        if (fd >= 0) ::close(fd);
        return -1;
    }
    return fd;
}

// Sends a GET on the connection and reads to the end; the status, 0 for none.
int StatusOn(int fd) {
    const std::string request = "GET /index.htm HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
    if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) {
        return 0;
    }
    std::string answer;
    char buffer[1024];
    for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) answer.append(buffer, static_cast<std::size_t>(n));
    return answer.rfind("HTTP/1.1 ", 0) == 0 ? std::atoi(answer.c_str() + 9) : 0;
}

TEST_F(VtlwebTest, one_address_holds_eight_connections_and_leaves_the_rest_to_others) {
    site_.WriteFile("htdocs/index.htm", "start");
    Serve(false);
    std::vector<int> held;
    for (int i = 0; i < 8; ++i) {
        held.push_back(ConnectFrom("127.0.0.1", port_));
        ASSERT_GE(held.back(), 0);
    }
    // The ninth from that address is closed unanswered; another address is served meanwhile.
    const int ninth = ConnectFrom("127.0.0.1", port_);
    ASSERT_GE(ninth, 0);
    EXPECT_EQ(StatusOn(ninth), 0);
    ::close(ninth);
    const int other = ConnectFrom("127.0.0.2", port_);
    ASSERT_GE(other, 0);
    EXPECT_EQ(StatusOn(other), 200);
    ::close(other);
    // One of the eight served and gone leaves room for the next.
    EXPECT_EQ(StatusOn(held.back()), 200);
    ::close(held.back());
    held.pop_back();
    EXPECT_TRUE(Eventually([&] {
        const int again = ConnectFrom("127.0.0.1", port_);
        const bool served = StatusOn(again) == 200;
        ::close(again);
        return served;
    }));
    for (const int fd : held) ::close(fd);
}

// Port 80 needs root to bind: in a network namespace of the test's own, vtlweb binds it as root
// and then serves as its account.
TEST_F(VtlwebTest, started_as_root_it_binds_port_80_and_serves_as_its_account) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root";
    passwd* nobody = ::getpwnam("nobody");
    if (nobody == nullptr) GTEST_SKIP() << "this system has no account named nobody";
    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nobody->pw_gid;
    site_.WriteFile("htdocs/index.htm", "start");
    install_ = std::make_unique<StagedInstallation>(false);
    ASSERT_TRUE(install_->ok());
    std::string skip;
    std::string status;
    int answer = 0;
    std::thread inside([&] {
        if (::unshare(CLONE_NEWNET) != 0 || !test_support::RunIp({"link", "set", "lo", "up"})) {
            skip = "cannot make a network namespace";
            return;
        }
        // The program starts in this thread's namespace.
        if (!server_.Start(install_->Program(),
                           {"--port", "80", "--listen", "127.0.0.1", "--root", site_.Join("htdocs")},
                           {}, 80)) {
            return;
        }
        // An answer comes only once it serves, after the switch.
        Eventually([&] { return (answer = Get(80, "/index.htm").status) != 0; });
        status = test_support::ReadFile("/proc/" + std::to_string(server_.pid()) + "/status");
    });
    inside.join();
    if (!skip.empty()) GTEST_SKIP() << skip;
    EXPECT_EQ(answer, 200);
    // Real, effective, saved and file-system ids alike.
    const auto four = [](unsigned id) {
        const std::string text = std::to_string(id);
        return text + "\t" + text + "\t" + text + "\t" + text + "\n";
    };
    EXPECT_NE(status.find("\nUid:\t" + four(uid)), std::string::npos) << status;
    EXPECT_NE(status.find("\nGid:\t" + four(gid)), std::string::npos) << status;
    EXPECT_EQ(status.find("\nGroups:\t0 "), std::string::npos) << "root's group is gone: " << status;
}

TEST_F(VtlwebTest, started_as_root_it_refuses_to_serve_when_it_cannot_become_its_account) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root";
    install_ = std::make_unique<StagedInstallation>(false);
    ASSERT_TRUE(install_->ok());
    struct Case {
        const char* account;
        const char* said;
    };
    for (const Case c : {Case{"vtl-no-such-account", "there is no account named \"vtl-no-such-account\""},
                         Case{"root", "the account \"root\" is root itself"}}) {
        const std::uint16_t port = FreePort();
        VtlwebProcess refused;
        refused.CaptureErrorOutput();
        ASSERT_TRUE(refused.Start(install_->Program(),
                                  {"--port", std::to_string(port), "--listen", "127.0.0.1", "--user",
                                   c.account, "--root", site_.Join("htdocs")},
                                  {}, port));
        const int status = refused.Wait();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << c.account << " " << status;
        const std::string said = refused.ErrorOutput();
        EXPECT_NE(said.find("refusing to serve as root"), std::string::npos) << said;
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        EXPECT_EQ(Get(port, "/index.htm").status, 0) << "nothing served";
    }
}

// In the server's own process: what goes wrong goes to the event log.
TEST_F(VtlwebTest, a_missing_extension_and_a_taken_port_are_logged) {
    log::EventLogCapture events;
    WebServerOptions options;
    options.listen_address = "127.0.0.1";
    options.port = 0;
    options.document_root = site_.Join("htdocs");
    options.extension_library = "libVtlHttpNoSuchExtension.so";
    WebServer first(options);
    ASSERT_TRUE(first.Start()) << first.error();
    EXPECT_FALSE(first.extension_loaded());

    options.port = first.port();
    WebServer second(options);
    EXPECT_FALSE(second.Start());

    std::vector<std::uint32_t> codes;
    for (const log::EventLogEntry& entry : events.Entries()) {
        EXPECT_EQ(entry.source, kEventSource);
        codes.push_back(entry.code);
    }
    EXPECT_EQ(std::count(codes.begin(), codes.end(), kEventExtensionNotLoaded), 2);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), kEventCannotListen), 1);
    EXPECT_EQ(Get(first.port(), Extension()).status, 500);
}

}  // namespace
}  // namespace platform::isapi::test
