// The request target as vtlweb reads it: split, decoded, and resolved inside the document root,
// with every way of climbing out of it refused.

#include "platform/isapi/request_path.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "tests/support/temp_dir.h"

namespace platform::isapi {
namespace {

TEST(RequestPath, the_target_splits_at_the_first_question_mark) {
    const RequestTarget target = SplitRequestTarget("/cgi-bin/vtlhttp.dll?a=1&b=%3F?c");
    EXPECT_EQ(target.path, "/cgi-bin/vtlhttp.dll");
    EXPECT_EQ(target.query, "a=1&b=%3F?c");
    EXPECT_EQ(SplitRequestTarget("/index.htm").query, "");
    EXPECT_EQ(SplitRequestTarget("/?").query, "");
}

TEST(RequestPath, escapes_decode_and_malformed_ones_are_refused) {
    const struct {
        const char* encoded;
        std::optional<std::string> decoded;
    } cases[] = {
        {"/a%20b", "/a b"},
        {"/%2e%2E/x", "/../x"},
        {"/a%2Fb", "/a/b"},
        {"/plain+plus", "/plain+plus"},
        {"/", "/"},
        {"/%", std::nullopt},
        {"/%4", std::nullopt},
        {"/%zz", std::nullopt},
        {"/%4g", std::nullopt},
        {"/a%00b", std::nullopt},
        {"a.htm", std::nullopt},
        {"", std::nullopt},
        {"http://host/a.htm", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeRequestPath(c.encoded), c.decoded) << c.encoded;
    }
}

TEST(RequestPath, components_drop_empty_and_dot_names_and_refuse_dot_dot) {
    using Names = std::vector<std::string>;
    EXPECT_EQ(PathComponents("/a/./b//c/"), (Names{"a", "b", "c"}));
    EXPECT_EQ(PathComponents("/"), Names{});
    EXPECT_EQ(PathComponents("/.../a..b/..c"), (Names{"...", "a..b", "..c"}));
    EXPECT_EQ(PathComponents("/a/../b"), std::nullopt);
    EXPECT_EQ(PathComponents("/.."), std::nullopt);
    EXPECT_EQ(PathComponents("/a/.."), std::nullopt);
}

TEST(RequestPath, the_extension_is_named_without_regard_to_case) {
    std::string info = "unchanged";
    EXPECT_TRUE(IsExtensionPath("/cgi-bin/vtlhttp.dll", &info));
    EXPECT_EQ(info, "");
    EXPECT_TRUE(IsExtensionPath("/CGI-BIN/VtlHttp.DLL", &info));
    EXPECT_TRUE(IsExtensionPath("/cgi-bin/vtlhttp.dll/more/path", &info));
    EXPECT_EQ(info, "/more/path");
    EXPECT_FALSE(IsExtensionPath("/cgi-bin/vtlhttp.dllx", &info));
    EXPECT_FALSE(IsExtensionPath("/cgi-bin/vtlhttp.dl", &info));
    EXPECT_FALSE(IsExtensionPath("/x/cgi-bin/vtlhttp.dll", &info));
}

TEST(RequestPath, content_types_come_from_the_extension_in_any_case) {
    const struct {
        const char* name;
        const char* type;
    } cases[] = {
        {"a.htm", "text/html"},  {"a.HTML", "text/html"},   {"main.JPG", "image/jpeg"},
        {"b.gif", "image/gif"},  {"c.png", "image/png"},    {"d.css", "text/css"},
        {"e.js", "application/javascript"},                 {"f.txt", "text/plain"},
        {"dir.htm/g", nullptr},  {"vtldata.ini", nullptr},  {"noext", nullptr},
        {"a.htm.bak", nullptr},  {"", nullptr},
    };
    for (const auto& c : cases) {
        const char* type = ContentTypeOf(c.name);
        EXPECT_STREQ(type, c.type) << c.name;
    }
}

class StaticFileTest : public ::testing::Test {
protected:
    StaticFileTest() {
        site_.WriteFile("htdocs/index.htm", "start");
        site_.WriteFile("htdocs/a.gif", "gif");
        site_.WriteFile("htdocs/sub/index.htm", "sub");
        site_.WriteFile("htdocs/sub/Page.HTM", "page");
        site_.WriteFile("htdocs/data.bin", "data");
        site_.WriteFile("htdocs/noindex/x.htm", "x");
        site_.WriteFile("outside/secret.htm", "secret");
        Link("../outside/secret.htm", "htdocs/link-out.htm");
        Link("../outside", "htdocs/dir-out");
        Link("index.htm", "htdocs/link-in.htm");
        Link("sub", "htdocs/sub-link");
        Link("/etc/passwd", "htdocs/passwd.txt");
        root_ = site_.Join("htdocs");
    }

    void Link(const std::string& target, const std::string& name) {
        ASSERT_EQ(::symlink(target.c_str(), site_.Join(name).c_str()), 0) << name;
    }

    test_support::TempDir site_{"vtl-isapi-root"};
    std::string root_;
};

TEST_F(StaticFileTest, files_inside_the_root_are_found_and_everything_else_refused) {
    using Result = StaticFile::Result;
    const struct {
        const char* path;
        Result result;
        const char* file;  // below the site, for kFound
    } cases[] = {
        {"/", Result::kFound, "htdocs/index.htm"},
        {"/index.htm", Result::kFound, "htdocs/index.htm"},
        {"/sub", Result::kFound, "htdocs/sub/index.htm"},
        {"/sub/", Result::kFound, "htdocs/sub/index.htm"},
        {"/sub/Page.HTM", Result::kFound, "htdocs/sub/Page.HTM"},
        {"//sub/./Page.HTM", Result::kFound, "htdocs/sub/Page.HTM"},
        {"/%61.gif", Result::kFound, "htdocs/a.gif"},
        {"/link-in.htm", Result::kFound, "htdocs/index.htm"},
        {"/sub-link/Page.HTM", Result::kFound, "htdocs/sub/Page.HTM"},
        {"/data.bin", Result::kNotFound, nullptr},
        {"/missing.htm", Result::kNotFound, nullptr},
        {"/noindex", Result::kNotFound, nullptr},
        {"/index.htm/x.htm", Result::kNotFound, nullptr},
        {"/link-out.htm", Result::kNotFound, nullptr},
        {"/dir-out/secret.htm", Result::kNotFound, nullptr},
        {"/passwd.txt", Result::kNotFound, nullptr},
        {"/../outside/secret.htm", Result::kBadRequest, nullptr},
        {"/sub/../../outside/secret.htm", Result::kBadRequest, nullptr},
        {"/%2e%2e/outside/secret.htm", Result::kBadRequest, nullptr},
        {"/%2E%2E%2Foutside%2Fsecret.htm", Result::kBadRequest, nullptr},
        {"/sub/..%2f..%2foutside/secret.htm", Result::kBadRequest, nullptr},
        {"/a%00.gif", Result::kBadRequest, nullptr},
        {"/%zz.htm", Result::kBadRequest, nullptr},
    };
    for (const auto& c : cases) {
        const StaticFile file = ResolveStaticFile(root_, c.path);
        EXPECT_EQ(file.result, c.result) << c.path;
        if (c.file != nullptr && file.result == Result::kFound) {
            char* real = ::realpath(site_.Join(c.file).c_str(), nullptr);
            EXPECT_EQ(file.path, real) << c.path;
            std::free(real);
        }
    }
}

TEST_F(StaticFileTest, a_missing_root_finds_nothing) {
    EXPECT_EQ(ResolveStaticFile(site_.Join("nothing"), "/index.htm").result,
              StaticFile::Result::kNotFound);
}

}  // namespace
}  // namespace platform::isapi
