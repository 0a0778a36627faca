#pragma once
// One running copy per main window class: a program registers its main window's class name, and
// another start finds it by that name, asks it to come to the front or to close, and waits for
// its end. The name is a Unix socket under the machine root's run/ folder; a peer of another
// user is refused on both sides (SO_PEERCRED), so one user's start never drives another's
// program.
//
// The registered side serves requests on a thread of its own and runs the program's answers on
// the GUI thread (event_loop.h). Plain POSIX: it needs no window.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform::ui {

class InstanceRegistration {
public:
    struct Actions {
        std::function<void()> to_front;
        std::function<void()> close;  // as the close button does
    };
    // Registers `class_name`; false from Registered() when another live program holds it.
    InstanceRegistration(std::string_view class_name, Actions actions);
    ~InstanceRegistration();
    InstanceRegistration(const InstanceRegistration&) = delete;
    InstanceRegistration& operator=(const InstanceRegistration&) = delete;
    bool Registered() const;

    // Only peers of this user id are served (the running user's by default).
    void SetAllowedPeerUid(unsigned uid);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// The socket path of a class name.
std::string InstancePath(std::string_view class_name);

// The other side: a running program of that class, by its user.
class InstanceClient {
public:
    // Connects; false when no program of that class runs (or it runs as another user).
    bool Find(std::string_view class_name);
    bool AskToFront();
    bool AskToClose();
    // Waits for the program's end, at most timeout_ms; true when it ended.
    bool WaitForEnd(int timeout_ms);
    ~InstanceClient();

private:
    bool Ask(char request);
    std::string path_;
    int wait_fd_ = -1;
};

}  // namespace platform::ui
