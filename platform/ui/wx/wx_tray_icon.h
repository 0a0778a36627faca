#pragma once
// The tray icon over wxTaskBarIcon: added with an image and a tip (cut to 63 characters), a
// callback for a left click, removed again. Without a tray on the desktop, adding answers false.

#include <functional>
#include <memory>
#include <string_view>

#include "platform/gdi/image_surface.h"

namespace platform::ui {

class TrayIcon {
public:
    TrayIcon();
    ~TrayIcon();
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;
    static bool Available();
    bool Add(const gdi::ImageSurface& image, std::string_view tip);
    bool SetTip(std::string_view tip);
    void Remove();
    bool Shown() const;
    std::function<void()> on_left_click;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform::ui
