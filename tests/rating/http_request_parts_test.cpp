// The pieces a request is made of: the URL's parts, the header map's order, the upload form's
// texts and boundary, and the proxy setting.

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <string>
#include <vector>

#include "rating/http_client/header_map.h"
#include "rating/http_client/http_proxy.h"
#include "rating/http_client/http_url.h"
#include "rating/http_client/upload_form.h"

namespace rating {
namespace {

TEST(HttpUrlTest, SplitsHostPortAndPath) {
    struct Case {
        std::string url;
        bool ok;
        std::string host;
        std::uint16_t port;
        std::string path;
    };
    const std::vector<Case> cases = {
        {"http://www.example.test/index.html", true, "www.example.test", 80, "/index.html"},
        {"http://www.example.test", true, "www.example.test", 80, "/"},
        {"HTTP://Host.Test/a/b?c=d", true, "Host.Test", 80, "/a/b?c=d"},
        {"http://www.example.test:8080/page", true, "www.example.test", 8080, "/page"},
        {"http://www.example.test:8080", true, "www.example.test", 8080, "/"},
        {"http://10.1.2.3:65535/", true, "10.1.2.3", 65535, "/"},
        {"http://host:81x/", true, "host", 81, "/"},
        {"http://", true, "", 80, "/"},
        {"https://www.example.test/", false, "", 0, ""},
        {"/relative/path", false, "", 0, ""},
        {"ftp://host/", false, "", 0, ""},
        {"http:/host/", false, "", 0, ""},
        {"http://host:0/", false, "", 0, ""},
        {"http://host:65536/", false, "", 0, ""},
        {"http://host:/", false, "", 0, ""},
        {"http://host:port/", false, "", 0, ""},
        {"http://h/" + std::string(kMaxUrlLength - 9, 'p'), true, "h", 80, "/" + std::string(kMaxUrlLength - 9, 'p')},
        {"http://h/" + std::string(kMaxUrlLength - 8, 'p'), false, "", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        HttpUrl url;
        ASSERT_EQ(SplitHttpUrl(c.url, &url), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(url.host, c.host);
        EXPECT_EQ(url.port, c.port);
        EXPECT_EQ(url.path, c.path);
    }
}

TEST(HeaderMapTest, NamesAreOrderedAndFoundWithoutCaseAndTheFirstValueStays) {
    HeaderMap map;
    map.emplace("beta", "2");
    map.emplace("Alpha", "1");
    map.emplace("ALPHA", "other");
    map.emplace("_under", "3");
    map.emplace("Gamma", "4");
    std::vector<std::string> names;
    for (const auto& [name, value] : map) names.push_back(name);
    // Letters fold to lower case, so "_" (0x5F) sorts before them.
    EXPECT_EQ(names, (std::vector<std::string>{"_under", "Alpha", "beta", "Gamma"}));
    EXPECT_EQ(map.find("alpha")->second, "1");
    EXPECT_EQ(map.find(std::string_view("GAMMA"))->second, "4");
    EXPECT_TRUE(StartsWithNoCase("Location: x", "LOCATION:"));
    EXPECT_FALSE(StartsWithNoCase("Loc", "Location:"));
}

TEST(UploadFormTest, TheBoundaryFollowsItsSeed) {
    const std::string boundary = UploadBoundary(978307200);
    EXPECT_EQ(boundary, std::string(30, '-') + "7014536704954423211118383999");
    EXPECT_EQ(UploadBoundary(978307200), boundary);
    EXPECT_NE(UploadBoundary(978307201), boundary);
    EXPECT_EQ(UploadDelimiter("--x"), "----x");
}

TEST(UploadFormTest, TheTextsAreByteExact) {
    EXPECT_EQ(UploadRequestHead("/cgi/up", "www.example.test"),
              "POST /cgi/up HTTP/1.0\r\nReferer: www.example.test\r\nConnection: Keep-Alive\r\n"
              "User-Agent: None\r\nHost: www.example.test\r\nAccept: */*\r\n");
    const HeaderMap fields = {{"beta", "two"}, {"Alpha", "one"}};
    const std::string field_text = UploadFieldText(fields, "--B");
    EXPECT_EQ(field_text,
              "Content-Disposition: form-data; name=\"Alpha\"\r\n\r\none\r\n--B\r\n"
              "Content-Disposition: form-data; name=\"beta\"\r\n\r\ntwo\r\n--B\r\n");
    EXPECT_EQ(UploadPartText("--B", field_text, "report.txt"),
              "--B\r\n" + field_text +
                  "Content-Disposition: form-data; name=\"Filename\"\r\n\r\nreport.txt\r\n--B\r\n"
                  "Content-Disposition: form-data; name=\"Filedata\"\r\n\r\n");
    EXPECT_EQ(UploadPartText("--B", "", ""),
              "--B\r\nContent-Disposition: form-data; name=\"Filename\"\r\n\r\nupload.txt\r\n--B\r\n"
              "Content-Disposition: form-data; name=\"Filedata\"\r\n\r\n");
    EXPECT_EQ(UploadClosingText("--B"),
              "\r\n--B\r\nContent-Disposition: form-data; name=\"Upload\"\r\n\r\nSubmit Query\r\n--B--\r\n");
    EXPECT_EQ(UploadHeadEnd("B", 1234),
              "Content-type: multipart/form-data; boundary=B\r\nContent-Length: 1234\r\n\r\n");
}

TEST(UploadFormTest, FieldsStopAtTheFirstThatWouldPassTheLimit) {
    // Each field of a one-letter name, a value of v bytes and the delimiter "--B" takes
    // 51 + v characters.
    const std::size_t field = 51 + 400;
    const HeaderMap fields = {
        {"a", std::string(400, 'a')}, {"b", std::string(400, 'b')}, {"c", std::string(400, 'c')}, {"d", "x"}};
    const std::string text = UploadFieldText(fields, "--B");
    EXPECT_EQ(text.size(), 2 * field) << "the third would pass 1023, and ends the list before d";
    EXPECT_EQ(text.find("name=\"d\""), std::string::npos);

    const HeaderMap exact = {{"a", std::string(kMaxFieldText - 51, 'a')}};
    EXPECT_EQ(UploadFieldText(exact, "--B").size(), kMaxFieldText);
    const HeaderMap over = {{"a", std::string(kMaxFieldText - 50, 'a')}};
    EXPECT_EQ(UploadFieldText(over, "--B"), "");
}

TEST(HttpProxyTest, OnlyADottedAddressAndAPortSwitchTheProxyOn) {
    ASSERT_EQ(HttpSetProxy("127.0.0.1", 3128), 1);
    ProxySetting proxy = CurrentProxy();
    EXPECT_TRUE(proxy.in_use);
    EXPECT_EQ(proxy.address, htonl(0x7F000001));
    EXPECT_EQ(proxy.port, 3128);

    struct Case {
        const char* address;
        int port;
    };
    for (const Case c : {Case{"proxy.example.test", 3128}, Case{"", 3128}, Case{"127.0.0.1", 0},
                         Case{"127.0.0.1", 65536}, Case{"127.0.0.1 ", 80}, Case{"1.2.3", 80}}) {
        SCOPED_TRACE(c.address);
        ASSERT_EQ(HttpSetProxy("127.0.0.1", 3128), 1);
        EXPECT_EQ(HttpSetProxy(c.address, c.port), 0);
        EXPECT_FALSE(CurrentProxy().in_use);
    }
}

}  // namespace
}  // namespace rating
