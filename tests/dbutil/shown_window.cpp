#include "tests/dbutil/shown_window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <thread>

namespace test_support {
namespace {

bool Shown(::Display* display, ::Window window, const std::string& title) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable) {
        char* name = nullptr;
        if (XFetchName(display, window, &name) != 0 && name != nullptr) {
            const bool same = title == name;
            XFree(name);
            if (same) return true;
        }
    }
    ::Window root = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) return false;
    bool found = false;
    for (unsigned int i = 0; i < count && !found; ++i) found = Shown(display, children[i], title);
    if (children != nullptr) XFree(children);
    return found;
}

}  // namespace

bool WaitForShownWindow(const std::string& title, int limit_ms) {
    ::Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
    bool shown = false;
    while (!shown && std::chrono::steady_clock::now() < deadline) {
        shown = Shown(display, DefaultRootWindow(display), title);
        if (!shown) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    XCloseDisplay(display);
    return shown;
}

}  // namespace test_support
