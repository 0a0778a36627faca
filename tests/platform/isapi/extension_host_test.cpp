// The extension host without a network: the test extension loaded by path, run with requests
// whose bodies straddle the preloaded part, and answers whose headers cannot be sent.

#include "platform/isapi/extension_host.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/fs/machine_root.h"
#include "tests/platform/isapi/echo_answer.h"

namespace platform::isapi {
namespace {

std::string EchoExtension() {
    return fs::ExecutableDir() + "/" + test::kEchoExtensionFolder + "/" + test::kEchoExtensionFile;
}

std::string Pattern(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xff);
    return bytes;
}

class ExtensionHostTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(host_.Load(EchoExtension())) << host_.error(); }

    ExtensionRequest Post(std::string body) {
        ExtensionRequest request;
        request.method = "POST";
        request.query_string = "a=1";
        request.content_type = "application/octet-stream";
        request.body = std::move(body);
        request.server_variables = {{"REQUEST_METHOD", "POST"}, {"REMOTE_ADDR", "10.1.2.3"},
                                    {"REMOTE_HOST", ""}};
        return request;
    }

    ExtensionHost host_;
};

TEST_F(ExtensionHostTest, loading_calls_GetExtensionVersion) {
    EXPECT_STREQ(host_.version().description, "echo for tests");
    EXPECT_EQ(host_.version().extension_version, MakeExtensionVersion(4, 0));
}

TEST(ExtensionHost, a_missing_library_or_export_does_not_load) {
    ExtensionHost host;
    EXPECT_FALSE(host.Load("libVtlHttpNoSuchExtension.so"));
    EXPECT_NE(host.error().find("libVtlHttpNoSuchExtension.so"), std::string::npos);
    EXPECT_FALSE(host.loaded());
    // libm is a library, but no extension.
    EXPECT_FALSE(host.Load("libm.so.6"));
    EXPECT_NE(host.error().find("GetExtensionVersion"), std::string::npos) << host.error();
}

TEST_F(ExtensionHostTest, the_body_splits_between_preloaded_bytes_and_ReadClient) {
    const struct {
        std::size_t size;
        std::size_t preloaded;
        int reads;
    } cases[] = {
        {0, 0, 0},
        {10, 10, 0},
        {kPreloadedBodyLimit, kPreloadedBodyLimit, 0},
        {kPreloadedBodyLimit + 1, kPreloadedBodyLimit, 1},
        {200 * 1024, kPreloadedBodyLimit, 3},  // the rest in reads of at most 64 KiB
    };
    for (const auto& c : cases) {
        const std::string body = Pattern(c.size);
        const ExtensionResponse response = host_.Run(Post(body));
        ASSERT_TRUE(response.ok) << c.size;
        const test::EchoAnswer answer = test::ReadEchoAnswer(response.body);
        ASSERT_TRUE(answer.complete) << c.size;
        EXPECT_EQ(answer.values.at("total"), std::to_string(c.size));
        EXPECT_EQ(answer.values.at("preloaded"), std::to_string(c.preloaded));
        EXPECT_EQ(answer.values.at("read"), std::to_string(c.size - c.preloaded));
        EXPECT_EQ(answer.values.at("reads"), std::to_string(c.reads));
        EXPECT_TRUE(answer.body == body) << c.size;
    }
}

TEST_F(ExtensionHostTest, the_block_and_the_server_variables_reach_the_extension) {
    ExtensionRequest request = Post("x");
    request.path_info = "/info";
    const ExtensionResponse response = host_.Run(request);
    ASSERT_TRUE(response.ok);
    EXPECT_EQ(response.head.status_code, 200u);
    EXPECT_EQ(response.head.headers,
              (std::vector<std::pair<std::string, std::string>>{{"Content-type", "text/plain"},
                                                                {"X-Echo", "yes"}}));
    const test::EchoAnswer answer = test::ReadEchoAnswer(response.body);
    EXPECT_EQ(answer.values.at("method"), "POST");
    EXPECT_EQ(answer.values.at("query"), "a=1");
    EXPECT_EQ(answer.values.at("path_info"), "/info");
    EXPECT_EQ(answer.values.at("content_type"), "application/octet-stream");
    EXPECT_EQ(answer.values.at("REQUEST_METHOD"), "POST");
    EXPECT_EQ(answer.values.at("REMOTE_ADDR"), "10.1.2.3");
    EXPECT_EQ(answer.values.at("REMOTE_HOST"), "[]");
    EXPECT_EQ(answer.values.at("QUERY_STRING"), "?");  // not given in this request
    EXPECT_EQ(answer.values.at("NOT_A_VARIABLE"), "?");
}

TEST_F(ExtensionHostTest, the_header_gives_the_status_and_a_header_that_cannot_be_sent_fails) {
    ExtensionRequest moved = Post("");
    moved.query_string = "status=302";
    const ExtensionResponse redirect = host_.Run(moved);
    ASSERT_TRUE(redirect.ok);
    EXPECT_EQ(redirect.head.status_code, 302u);
    EXPECT_EQ(redirect.head.headers,
              (std::vector<std::pair<std::string, std::string>>{{"Location", "/moved.htm"}}));

    ExtensionRequest bad = Post("");
    bad.query_string = "header=bad";
    EXPECT_FALSE(host_.Run(bad).ok);
}

}  // namespace
}  // namespace platform::isapi
