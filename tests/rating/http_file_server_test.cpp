// The HTTP client against a real server on loopback (python3's standard HTTP server): files of
// every kind arrive byte for byte, and a missing one leaves the file empty.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rating/http_client/http_client.h"
#include "tests/rating/python_http_server.h"
#include "tests/support/machine_root.h"
#include "tests/support/temp_dir.h"

namespace rating {
namespace {

// Bytes of every value, the header's blank line among them, over many receives.
std::string BinaryFile(std::size_t size) {
    std::string bytes;
    std::uint32_t state = 12345;
    for (std::size_t i = 0; i < size; ++i) {
        state = state * 1103515245u + 12345u;
        bytes += static_cast<char>(state >> 24);
        if (i % 997 == 0) bytes += "\r\n\r\n";
    }
    return bytes;
}

class HttpFileServerTest : public test_support::MachineRootTest {
protected:
    test_support::TempDir site_{"vtl-http-site"};
};

TEST_F(HttpFileServerTest, EachFileArrivesByteIdenticalAndAMissingOneLeavesTheFileEmpty) {
    struct Fixture {
        std::string name;
        std::string contents;
    };
    const std::vector<Fixture> files = {
        {"index.html", "<html><head><title>Home</title></head><body>Welcome</body></html>\n"},
        {"empty.txt", ""},
        {"one-piece.bin", BinaryFile(1023)},
        {"ratings.zip", BinaryFile(300000)},
    };
    for (const Fixture& f : files) site_.WriteFile(f.name, f.contents);
    test_http::PythonHttpServer server(site_.Path());
    if (!server.serving()) GTEST_SKIP() << "python3's HTTP server did not start";

    const std::string target = machine_root_.Root() + "/download.tmp";
    for (const Fixture& f : files) {
        SCOPED_TRACE(f.name);
        HeaderMap headers;
        EXPECT_EQ(HttpGetToFile(server.Url("/" + f.name), target, &headers), 1);
        EXPECT_TRUE(test_support::ReadFile(target) == f.contents) << "the file differs";
        EXPECT_EQ(headers["Content-Length"], std::to_string(f.contents.size()));
    }

    HeaderMap headers;
    EXPECT_EQ(HttpGetToFile(server.Url("/no-such-file.zip"), target, &headers), 1);
    EXPECT_EQ(test_support::ReadFile(target), "");
    EXPECT_TRUE(headers.contains("content-type"));
}

}  // namespace
}  // namespace rating
