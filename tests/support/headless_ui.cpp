#include "tests/support/headless_ui.h"

#include "platform/ui/messages.h"

namespace test_support {

using namespace platform::ui;

namespace {

LRESULT RecorderProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    RecordedMessages().push_back(
        SeenMessage{hwnd, message, wparam, lparam, GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0});
    return DefWindowProc(hwnd, message, wparam, lparam);
}

}  // namespace

std::vector<SeenMessage>& RecordedMessages() {
    static std::vector<SeenMessage> messages;
    return messages;
}

void RegisterRecorderClass() {
    WNDCLASS wc;
    wc.lpfnWndProc = RecorderProc;
    wc.class_slots = 2;
    wc.window_slots = 2;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = kRecorderClass;
    RegisterClass(wc);  // false after the first time: the class lives for the process
}

std::vector<SeenMessage> MessagesOf(HWND hwnd) {
    std::vector<SeenMessage> out;
    for (const SeenMessage& m : RecordedMessages()) {
        if (m.hwnd == hwnd) out.push_back(m);
    }
    return out;
}

std::vector<UINT> MessageNumbersOf(HWND hwnd) {
    std::vector<UINT> out;
    for (const SeenMessage& m : MessagesOf(hwnd)) out.push_back(m.message);
    return out;
}

HeadlessUiTest::HeadlessUiTest()
    : clock_(std::make_shared<platform::runtime::FakeClock>()), scoped_clock_(clock_) {
    RegisterRecorderClass();
    RecordedMessages().clear();
}

HeadlessUiTest::~HeadlessUiTest() = default;

void HeadlessUiTest::AdvanceMilliseconds(std::int64_t ms) {
    clock_->AdvanceMilliseconds(ms);
    host_.RunUntilIdle();
}

HWND HeadlessUiTest::CreateRecorder(int width, int height, HWND parent, int id) {
    return CreateWindow(kRecorderClass, "", (parent != nullptr ? WS_CHILD : 0) | WS_VISIBLE, 0, 0, width, height,
                        parent, id);
}

}  // namespace test_support
