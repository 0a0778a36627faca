// A real browser against vtlweb: headless Chromium loads a page of the document root that shows
// an image and posts a form to the web extension once the page has loaded; the page it dumps
// after the post is the test extension's answer, which names the image's width the form carried
// (0 had the image not loaded).

#include <sys/wait.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/process/captured_run.h"
#include "tests/platform/isapi/vtlweb_fixture.h"
#include "tests/support/machine_root.h"

namespace platform::isapi::test {
namespace {

// A GIF of one transparent pixel.
constexpr unsigned char kPixelGif[] = {
    'G', 'I', 'F', '8', '9', 'a', 0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00,
    0x00, 0xff, 0xff, 0xff, 0x21, 0xf9, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00,
    0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3b};

constexpr char kFormPage[] = R"(<HTML><HEAD><TITLE>Login</TITLE></HEAD>
<BODY>
<IMG id="logo" SRC="images/logo.gif">
<FORM METHOD="POST" ACTION="/cgi-bin/vtlhttp.dll">
<INPUT TYPE="hidden" NAME="Width" ID="width" VALUE="">
<INPUT TYPE="password" NAME="Password" VALUE="a&b c">
<INPUT TYPE="hidden" NAME="Submit" VALUE="Login">
</FORM>
<SCRIPT>
window.addEventListener('load', function () {
  document.getElementById('width').value = document.getElementById('logo').naturalWidth;
  document.forms[0].submit();
});
</SCRIPT>
</BODY></HTML>
)";

bool HaveChromium(std::string* program) {
    for (const char* name : {"chromium", "chromium-browser"}) {
        std::string ignored;
        if (process::RunCaptured(name, {"--version"}, &ignored) == 0) {
            *program = name;
            return true;
        }
    }
    return false;
}

TEST(VtlwebPage, chromium_posts_a_form_of_the_root_and_shows_the_extension_answer) {
    std::string chromium;
    if (!HaveChromium(&chromium)) GTEST_SKIP() << "chromium is not installed";
    test_support::ScopedMachineRoot machine_root;
    test_support::TempDir site("vtl-vtlweb-page");
    LetTheWebServerRead(site.Path());
    site.WriteFile("htdocs/login.htm", kFormPage);
    site.WriteFile("htdocs/images/logo.gif",
                   std::string(reinterpret_cast<const char*>(kPixelGif), sizeof kPixelGif));
    StagedInstallation install(true);
    ASSERT_TRUE(install.ok());
    VtlwebProcess server;
    ASSERT_TRUE(server.Start(install.Program(), {"--port", "0", "--listen", "127.0.0.1", "--root",
                                                 site.Join("htdocs")}));

    test_support::TempDir profile("vtl-chromium-profile");
    std::string page;
    const int code = process::RunCaptured(
        chromium,
        {"--headless", "--no-sandbox", "--disable-gpu", "--no-first-run", "--disable-extensions",
         "--user-data-dir=" + profile.Path(), "--virtual-time-budget=20000", "--dump-dom",
         "http://127.0.0.1:" + std::to_string(server.port()) + "/login.htm"},
        &page);
    EXPECT_EQ(code, 0);
    EXPECT_NE(page.find("method=POST"), std::string::npos) << page;
    EXPECT_NE(page.find("REMOTE_ADDR=127.0.0.1"), std::string::npos) << page;
    EXPECT_NE(page.find("REMOTE_HOST=[]"), std::string::npos) << page;
    // The form's fields as the browser encoded them; "&" between them is "&amp;" in the dump.
    EXPECT_NE(page.find("body:Width=1&amp;Password=a%26b+c&amp;Submit=Login"), std::string::npos)
        << page;

    const int status = server.Terminate();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
}  // namespace platform::isapi::test
