#pragma once
// Tests of windows on a display (label gui): wx started once per process on $DISPLAY (tools/test
// starts Xvfb when there is none; without a display the tests skip), the wx host, screenshots of
// top-level windows with their native children saved as PNG under the build tree's
// test-artifacts/screenshots/, and the pixels a window shows on the screen.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/wx/dialog_template.h"
#include "platform/ui/wx/wx_host.h"
#include "tests/support/machine_root.h"

class wxTimer;
class wxTopLevelWindow;
class wxWindow;

namespace test_support {

// Starts wx on the display once per process: "" when it runs, else why it cannot (no $DISPLAY,
// or the display cannot be opened), for the tests' skip message.
std::string StartWx();

// Lets the toolkit draw and settle: runs the loop for `time`.
void Settle(std::chrono::milliseconds time = std::chrono::milliseconds(150));

// Runs the loop until `done` holds or `limit` has passed; answers `done()`.
bool LoopUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(10));

// Runs `step` from a timer once `ready` holds: how a test acts inside a modal loop. The timer
// looks every `period` until the step has run or the object goes.
class WhenReady {
public:
    WhenReady(std::function<bool()> ready, std::function<void()> step,
              std::chrono::milliseconds period = std::chrono::milliseconds(30));
    ~WhenReady();
    WhenReady(const WhenReady&) = delete;
    WhenReady& operator=(const WhenReady&) = delete;
    bool Done() const { return done_; }

private:
    std::function<bool()> ready_;
    std::function<void()> step_;
    std::unique_ptr<wxTimer> timer_;
    bool done_ = false;
};

// Clicks the left mouse button at the centre of `window` on the screen.
void Click(wxWindow* window);

// The shown top-level window with this title; null when none is shown.
wxTopLevelWindow* ShownTopWindow(const std::string& title);

// One control of a dialog table, as the resource tables list it.
platform::ui::ControlTemplate Control(platform::ui::ControlKind kind, std::string text, int id, int x, int y, int cx,
                                      int cy, unsigned style = 0);

// Saves the top-level window that holds `window`, with its native children, as
// test-artifacts/screenshots/<name>.png; answers the path, or "" when it could not.
std::string SaveScreenshot(wxWindow* window, const std::string& name);

// The pixels of a window's client area as the screen shows them: rows of red, green, blue.
struct ScreenPixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};
bool ReadScreenPixels(wxWindow* window, ScreenPixels* out);

// A test with the wx host installed; it skips without a display.
class WxUiTest : public MachineRootTest {
protected:
    void SetUp() override;
    void TearDown() override;
    std::unique_ptr<platform::ui::WxHost> host_;
};

}  // namespace test_support
