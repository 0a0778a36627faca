// The HTTP client against scripted servers on loopback: the request bytes, the address and port
// it connects to, redirects, header lines, the body only for status 200, cancelling from another
// thread, and failures that return 0 with the socket closed. Host names resolve through a fake
// resolver to loopback addresses.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dirent.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/fs/file.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/fake_clock.h"
#include "rating/http_client/http_client.h"
#include "tests/rating/fake_resolver.h"
#include "tests/rating/scripted_http_server.h"
#include "tests/support/machine_root.h"
#include "tests/support/temp_dir.h"

namespace rating {
namespace {

using test_http::FakeResolver;
using test_http::Reply;
using test_http::ScriptedHttpServer;
using test_http::ScriptedReply;

constexpr const char* kAccept = "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*\r\n\r\n";

std::string GetRequest(const std::string& target, const std::string& host) {
    return "GET " + target + " HTTP/1.0\r\nReferer: " + host + "\r\nUser-Agent: None\r\nHost: " + host +
           "\r\n" + kAccept;
}

// Open descriptors of the process: every path of a call closes its socket.
int OpenDescriptors() {
    int count = 0;
    if (DIR* dir = ::opendir("/proc/self/fd")) {
        while (::readdir(dir) != nullptr) ++count;
        ::closedir(dir);
    }
    return count;
}

class HttpClientTest : public test_support::MachineRootTest {
protected:
    void SetUp() override {
        resolver_.Add("www.example.test", htonl(INADDR_LOOPBACK));
        page_ = machine_root_.Root() + "/page.htm";
    }
    void TearDown() override { HttpSetProxy("", 0); }

    // HttpGetToFile into page_; the file's contents in *body.
    int Fetch(const std::string& url, std::string* body, HeaderMap* headers = nullptr,
              const HttpOptions& options = {}) {
        const int result = HttpGetToFile(url, page_, headers, options);
        *body = test_support::ReadFile(page_);
        return result;
    }

    // A file of the machine root opened for HttpGet, holding `contents`, positioned at its end.
    platform::fs::File OpenStream(const std::string& contents) {
        platform::fs::File file;
        EXPECT_EQ(file.Open(page_, platform::fs::Access::kReadWrite, platform::fs::Share::kReadWrite,
                            platform::fs::Disposition::kCreateAlways),
                  platform::fs::Error::kSuccess);
        std::size_t done = 0;
        EXPECT_EQ(file.Write(contents.data(), contents.size(), &done), platform::fs::Error::kSuccess);
        return file;
    }

    FakeResolver resolver_;
    std::string page_;
};

TEST_F(HttpClientTest, TheRequestIsByteExactForAPathAndForNoPath) {
    ScriptedHttpServer server;
    ASSERT_TRUE(server.listening());
    server.Add(Reply("HTTP/1.0 200 OK\r\n\r\none"));
    server.Add(Reply("HTTP/1.0 200 OK\r\n\r\ntwo"));
    const std::string host = "http://www.example.test:" + std::to_string(server.port());
    std::string body;
    EXPECT_EQ(Fetch(host + "/dir/page.html?q=1", &body), 1);
    EXPECT_EQ(body, "one");
    EXPECT_EQ(Fetch(host, &body), 1);
    EXPECT_EQ(body, "two");

    const std::vector<std::string> requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0], GetRequest("/dir/page.html?q=1", "www.example.test"));
    EXPECT_EQ(requests[1], GetRequest("/", "www.example.test"));
    EXPECT_EQ(resolver_.asked(), (std::vector<std::string>{"www.example.test", "www.example.test"}));
}

TEST_F(HttpClientTest, AHostWithAPortConnectsThereAndNamesTheHostWithoutIt) {
    // Port 8080 on the first loopback address where it is free.
    std::unique_ptr<ScriptedHttpServer> server;
    std::uint32_t address = 0;
    for (std::uint32_t n = 1; n < 64 && (server == nullptr || !server->listening()); ++n) {
        address = htonl(0x7F000001 | (n << 8));
        server = std::make_unique<ScriptedHttpServer>(address, 8080);
    }
    ASSERT_TRUE(server->listening()) << "no loopback address has port 8080 free";
    resolver_.Add("www.port.test", address);
    server->Add(Reply("HTTP/1.0 200 OK\r\n\r\nok"));

    std::string body;
    EXPECT_EQ(Fetch("http://www.port.test:8080/p", &body), 1);
    EXPECT_EQ(body, "ok");
    ASSERT_EQ(server->requests().size(), 1u);
    EXPECT_EQ(server->requests()[0], GetRequest("/p", "www.port.test"));
}

TEST_F(HttpClientTest, ThroughAProxyTheRequestLineCarriesTheWholeUrl) {
    ScriptedHttpServer proxy;
    ASSERT_TRUE(proxy.listening());
    proxy.Add(Reply("HTTP/1.0 200 OK\r\n\r\nproxied"));
    ASSERT_EQ(HttpSetProxy("127.0.0.1", proxy.port()), 1);

    std::string body;
    EXPECT_EQ(Fetch("http://www.elsewhere.test:81/page?x=1", &body), 1);
    EXPECT_EQ(body, "proxied");
    ASSERT_EQ(proxy.requests().size(), 1u);
    EXPECT_EQ(proxy.requests()[0], GetRequest("http://www.elsewhere.test:81/page?x=1", "www.elsewhere.test"));
    EXPECT_TRUE(resolver_.asked().empty()) << "the proxy's address is used, no name is looked up";
}

TEST_F(HttpClientTest, ADottedHostIsNotLookedUpAndAnUnknownNameFails) {
    ScriptedHttpServer server;
    server.Add(Reply("HTTP/1.0 200 OK\r\n\r\ndotted"));
    std::string body;
    EXPECT_EQ(Fetch(server.Url("/"), &body), 1);
    EXPECT_EQ(body, "dotted");
    EXPECT_TRUE(resolver_.asked().empty());
    EXPECT_EQ(Fetch("http://unknown.test:" + std::to_string(server.port()) + "/", &body), 0);
    EXPECT_EQ(server.connections(), 1);
}

TEST_F(HttpClientTest, AnyStatusEndedByTheServersCloseGivesOneAndOnly200WritesTheBody) {
    ScriptedHttpServer server;
    server.Add(Reply("HTTP/1.0 404 Not Found\r\nServer: scripted\r\n\r\nnot here"));
    server.Add(Reply("HTTP/1.0 500 Server Error\r\n\r\nbroken"));
    server.Add(ScriptedReply{{"HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n", "first ", "second"},
                             ScriptedReply::End::kClose});
    HeaderMap headers;
    std::string body;
    EXPECT_EQ(Fetch(server.Url("/missing"), &body, &headers), 1);
    EXPECT_EQ(body, "");
    EXPECT_EQ(headers, (HeaderMap{{"Server", "scripted"}}));
    EXPECT_EQ(Fetch(server.Url("/broken"), &body, &headers), 1);
    EXPECT_EQ(body, "");
    EXPECT_TRUE(headers.empty()) << "each call starts with an empty map";
    EXPECT_EQ(Fetch(server.Url("/ok"), &body, &headers), 1);
    EXPECT_EQ(body, "first second");
    EXPECT_EQ(headers, (HeaderMap{{"Content-Type", "text/plain"}}));
}

TEST_F(HttpClientTest, ARedirectFetchesTheNewUrlIntoTheRewoundAndEmptiedStream) {
    ScriptedHttpServer server;
    server.Add(Reply("HTTP/1.0 302 Found\r\nX-Before: 1\r\nLocation: " + server.Url("/second") +
                     "\r\n\r\nignored body"));
    server.Add(Reply("HTTP/1.0 200 OK\r\nX-After: 2\r\n\r\nshort"));
    platform::fs::File stream = OpenStream(std::string(1000, 'o'));
    HeaderMap headers;
    EXPECT_EQ(HttpGet(server.Url("/first"), &stream, &headers), 1);
    stream.Close();
    EXPECT_EQ(test_support::ReadFile(page_), "short");
    EXPECT_EQ(headers, (HeaderMap{{"X-After", "2"}}));
    const std::vector<std::string> requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1], GetRequest("/second", "127.0.0.1"));
}

TEST_F(HttpClientTest, ASecondFetchIntoTheSameStreamKeepsNothingOfTheFirst) {
    ScriptedHttpServer server;
    server.Add(Reply("HTTP/1.0 200 OK\r\n\r\n" + std::string(5000, 'L')));
    server.Add(Reply("HTTP/1.0 200 OK\r\n\r\nshort page"));
    platform::fs::File stream = OpenStream("");
    EXPECT_EQ(HttpGet(server.Url("/long"), &stream, nullptr), 1);
    EXPECT_EQ(HttpGet(server.Url("/short"), &stream, nullptr), 1);
    stream.Close();
    EXPECT_EQ(test_support::ReadFile(page_), "short page");
}

TEST_F(HttpClientTest, ARedirectToAnotherSchemeOrARelativePathFails) {
    for (const std::string target : {"/relative/page", "https://www.example.test/", "ftp://x/", ""}) {
        SCOPED_TRACE(target);
        ScriptedHttpServer server;
        server.Add(Reply("HTTP/1.0 301 Moved\r\nLocation: " + target + "\r\n\r\n"));
        std::string body;
        EXPECT_EQ(Fetch(server.Url("/"), &body), 0);
        EXPECT_EQ(server.connections(), 1);
    }
}

TEST_F(HttpClientTest, ALocationOnA200IsAHeaderLine) {
    ScriptedHttpServer server;
    server.Add(Reply("HTTP/1.0 200 OK\r\nLocation: http://www.example.test/else\r\n\r\nhere"));
    HeaderMap headers;
    std::string body;
    EXPECT_EQ(Fetch(server.Url("/"), &body, &headers), 1);
    EXPECT_EQ(body, "here");
    EXPECT_EQ(headers, (HeaderMap{{"Location", "http://www.example.test/else"}}));
    EXPECT_EQ(server.connections(), 1);
}

TEST_F(HttpClientTest, FiveRedirectsAreFollowedAndASixthFails) {
    {
        ScriptedHttpServer server;
        for (int i = 1; i <= 5; ++i) {
            server.Add(Reply("HTTP/1.0 303 See Other\r\nLocation: " + server.Url("/" + std::to_string(i)) + "\r\n\r\n"));
        }
        server.Add(Reply("HTTP/1.0 200 OK\r\n\r\narrived"));
        std::string body;
        EXPECT_EQ(Fetch(server.Url("/0"), &body), 1);
        EXPECT_EQ(body, "arrived");
        EXPECT_EQ(server.connections(), 6);
    }
    ScriptedHttpServer server;
    for (int i = 1; i <= 6; ++i) {
        server.Add(Reply("HTTP/1.0 302 Found\r\nLocation: " + server.Url("/" + std::to_string(i)) + "\r\n\r\n"));
    }
    server.Add(Reply("HTTP/1.0 200 OK\r\n\r\nnever fetched"));
    std::string body;
    EXPECT_EQ(Fetch(server.Url("/0"), &body), 0);
    EXPECT_EQ(body, "");
    EXPECT_EQ(server.connections(), 6);
}

TEST_F(HttpClientTest, HeaderLinesReachTheMapByTheirRules) {
    ScriptedHttpServer server;
    server.Add(Reply("HTTP/1.0 200 OK\r\nX-Rating: first\r\nx-rating: second\r\nAuthorization: Basic c2VjcmV0\r\n"
                     "X-Empty: \r\nResult: 1\r\n\r\nbody"));
    HeaderMap headers;
    std::string body;
    EXPECT_EQ(Fetch(server.Url("/"), &body, &headers), 1);
    EXPECT_EQ(headers, (HeaderMap{{"X-Rating", "first"}, {"Result", "1"}}));
    EXPECT_EQ(headers.count("RESULT"), 1u);
}

TEST_F(HttpClientTest, ALongHeaderIsGatheredAcrossReceivesUpToItsLimit) {
    const std::string body(3000, 'b');
    ScriptedHttpServer server;
    // 3000 bytes of header; then one whose blank line straddles the first 1023-byte receive.
    server.Add(Reply("HTTP/1.0 200 OK\r\nX-Long: " + std::string(3000 - 29, 'h') + "\r\n\r\n" + body));
    server.Add(Reply("HTTP/1.0 200 OK\r\nX-Long: " + std::string(1023 - 29 + 2, 'h') + "\r\n\r\n" + body));
    server.Add(ScriptedReply{{"HTTP/1.0 200 OK\r\nX-Long: abc\r\n\r", "\n" + body}, ScriptedReply::End::kClose});
    server.Add(Reply("HTTP/1.0 200 OK\r\nX-Long: " + std::string(20000, 'h') + "\r\n\r\n" + body));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        std::string got;
        EXPECT_EQ(Fetch(server.Url("/"), &got), 1);
        EXPECT_EQ(got, body);
    }
    std::string got;
    EXPECT_EQ(Fetch(server.Url("/"), &got), 0);
    EXPECT_EQ(got, "");
}

TEST_F(HttpClientTest, AReceiveErrorAfterPartOfTheBodyFailsWithThoseBytesKept) {
    ScriptedHttpServer server;
    server.Add(ScriptedReply{{"HTTP/1.0 200 OK\r\n\r\npartial body"}, ScriptedReply::End::kReset});
    std::string body;
    EXPECT_EQ(Fetch(server.Url("/"), &body), 0);
    EXPECT_EQ(body, "partial body");
}

TEST_F(HttpClientTest, ARefusedConnectionFails) {
    std::string url;
    {
        ScriptedHttpServer gone;
        url = gone.Url("/");
    }
    std::string body;
    EXPECT_EQ(Fetch(url, &body), 0);
}

TEST_F(HttpClientTest, AFileThatCannotBeWrittenFailsTheFetch) {
    ScriptedHttpServer server;
    server.Add(Reply("HTTP/1.0 200 OK\r\n\r\nbody"));
    test_support::TempDir dir;
    const std::string path = dir.WriteFile("read-only", "");
    platform::fs::File read_only;
    ASSERT_EQ(read_only.Open(path, platform::fs::Access::kRead, platform::fs::Share::kReadWrite,
                             platform::fs::Disposition::kOpenExisting),
              platform::fs::Error::kSuccess);
    EXPECT_EQ(HttpGet(server.Url("/"), &read_only, nullptr), 0);
}

TEST_F(HttpClientTest, NoPathOrAnUnopenableFileGivesZeroWithoutARequest) {
    ScriptedHttpServer server;
    const std::string url = server.Url("/");
    EXPECT_EQ(HttpGetToFile(url, "", nullptr), 0);
    EXPECT_EQ(HttpGetToFile(url, machine_root_.Root() + "/no/such/dir/page.htm", nullptr), 0);
    EXPECT_EQ(HttpPostFile(url, "", "", nullptr), 0);
    EXPECT_EQ(HttpPostFile(url, machine_root_.Root() + "/missing.txt", "", nullptr), 0);
    EXPECT_EQ(HttpGetToFile("", page_, nullptr), 0);
    EXPECT_EQ(HttpPost(url, nullptr, "", nullptr), 0);
    EXPECT_EQ(server.connections(), 0);
}

TEST_F(HttpClientTest, TrippingTheCancelHandleEndsACallThatASilentServerHolds) {
    ScriptedHttpServer server;
    server.Add(ScriptedReply{{"HTTP/1.0 200 OK\r\n\r\nsome of the body"}, ScriptedReply::End::kStaySilent});
    const int descriptors = OpenDescriptors();
    HttpCancel cancel;
    int result = -1;
    std::thread fetch([&] {
        HttpOptions options;
        options.cancel = &cancel;
        result = HttpGetToFile(server.Url("/"), page_, nullptr, options);
    });
    ASSERT_TRUE(server.WaitForRequests(1));
    cancel.Cancel();
    fetch.join();
    EXPECT_EQ(result, 0);
    ASSERT_TRUE(server.WaitUntilServed(1));
    EXPECT_EQ(OpenDescriptors(), descriptors) << "the call's socket and file are closed";

    // A tripped handle stays tripped: the next call gives 0 without connecting.
    HttpOptions options;
    options.cancel = &cancel;
    EXPECT_EQ(HttpGetToFile(server.Url("/"), page_, nullptr, options), 0);
    EXPECT_EQ(server.connections(), 1);
}

TEST_F(HttpClientTest, AReceiveTimeOutEndsACallThatASilentServerHolds) {
    ScriptedHttpServer server;
    server.Add(ScriptedReply{{}, ScriptedReply::End::kStaySilent});
    const int descriptors = OpenDescriptors();
    HttpOptions options;
    options.receive_timeout_ms = 50;
    std::string body;
    EXPECT_EQ(Fetch(server.Url("/"), &body, nullptr, options), 0);
    ASSERT_TRUE(server.WaitUntilServed(1));
    EXPECT_EQ(OpenDescriptors(), descriptors);
}

// The upload as the fixture below spells it: the time fixed at 2001-01-01 00:00:00 UTC seeds the
// boundary.
constexpr const char* kBoundary = "------------------------------7014536704954423211118383999";

std::string UploadRequest(const std::string& target, const std::string& fields, const std::string& data) {
    const std::string delimiter = std::string("--") + kBoundary;
    const std::string part = delimiter + "\r\n" + fields +
                             "Content-Disposition: form-data; name=\"Filename\"\r\n\r\nreport.txt\r\n" +
                             delimiter + "\r\nContent-Disposition: form-data; name=\"Filedata\"\r\n\r\n";
    const std::string closing = "\r\n" + delimiter +
                                "\r\nContent-Disposition: form-data; name=\"Upload\"\r\n\r\nSubmit Query\r\n" +
                                delimiter + "--\r\n";
    const std::size_t length = part.size() + data.size() + closing.size();
    return "POST " + target +
           " HTTP/1.0\r\nReferer: 127.0.0.1\r\nConnection: Keep-Alive\r\nUser-Agent: None\r\n"
           "Host: 127.0.0.1\r\nAccept: */*\r\n"
           "Content-type: multipart/form-data; boundary=" + kBoundary + "\r\nContent-Length: " +
           std::to_string(length) + "\r\n\r\n" + part + data + closing;
}

// Bytes of a file spanning several 2048-byte pieces.
std::string UploadData() {
    std::string data;
    for (int i = 0; i < 5000; ++i) data += static_cast<char>(i * 31 % 251);
    return data;
}

TEST_F(HttpClientTest, AnUploadIsByteExactWithTheMapAsFormFields) {
    auto clock = std::make_shared<platform::runtime::FakeClock>();
    platform::runtime::ScopedClock scoped(clock);
    ScriptedHttpServer server;
    server.Add(Reply("HTTP/1.0 200 OK\r\nX-Done: yes\r\n\r\nignored"));
    const std::string data = UploadData();
    const std::string path = machine_root_.WriteProgramFile("upload.bin", data);
    HeaderMap fields = {{"beta", "two"}, {"Alpha", "one"}};

    EXPECT_EQ(HttpPostFile(server.Url("/cgi/up"), path, "report.txt", &fields), 1);
    EXPECT_EQ(fields, (HeaderMap{{"X-Done", "yes"}}));
    const std::string delimiter = std::string("--") + kBoundary;
    const std::string expected_fields =
        "Content-Disposition: form-data; name=\"Alpha\"\r\n\r\none\r\n" + delimiter + "\r\n" +
        "Content-Disposition: form-data; name=\"beta\"\r\n\r\ntwo\r\n" + delimiter + "\r\n";
    ASSERT_EQ(server.requests().size(), 1u);
    const std::string request = server.requests()[0];
    EXPECT_EQ(request, UploadRequest("/cgi/up", expected_fields, data));

    // Content-Length counts the body after the blank line, checked apart from the fixture.
    const std::size_t blank = request.find("\r\n\r\n");
    const std::size_t length_at = request.find("Content-Length: ") + 16;
    EXPECT_EQ(std::stoul(request.substr(length_at)), request.size() - blank - 4);
}

TEST_F(HttpClientTest, ARedirectRestartsTheUploadAtTheNewUrl) {
    auto clock = std::make_shared<platform::runtime::FakeClock>();
    platform::runtime::ScopedClock scoped(clock);
    ScriptedHttpServer server;
    server.Add(Reply("HTTP/1.0 302 Found\r\nX-Token: abc\r\nLocation: " + server.Url("/second") +
                     "\r\nX-Later: no\r\n\r\n"));
    server.Add(Reply("HTTP/1.0 200 OK\r\nX-Done: yes\r\n\r\n"));
    const std::string data = UploadData();
    const std::string path = machine_root_.WriteProgramFile("upload.bin", data);

    HeaderMap fields = {{"Alpha", "one"}};
    EXPECT_EQ(HttpPostFile(server.Url("/first"), path, "report.txt", &fields), 1);
    EXPECT_EQ(fields, (HeaderMap{{"X-Done", "yes"}}));
    const std::string delimiter = std::string("--") + kBoundary;
    const std::vector<std::string> requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0], UploadRequest("/first",
                                         "Content-Disposition: form-data; name=\"Alpha\"\r\n\r\none\r\n" +
                                             delimiter + "\r\n",
                                         data));
    // The whole file again, with the redirect's lines before its "Location:" as the form fields.
    EXPECT_EQ(requests[1], UploadRequest("/second",
                                         "Content-Disposition: form-data; name=\"X-Token\"\r\n\r\nabc\r\n" +
                                             delimiter + "\r\n",
                                         data));
}

}  // namespace
}  // namespace rating
