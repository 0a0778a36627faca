#pragma once
// The GUI thread's loop, through the installed host (host.h): running it, quitting it, nested
// loops until a condition holds, the idle hook, and work sent to the GUI thread from any thread.
// Posted functions and posted messages share one queue: what one thread posts arrives in the
// order it was posted.

#include <functional>

namespace platform::ui {

// Runs the loop until PostQuitMessage; answers the exit code given there.
int RunMessageLoop();
// Asks the running loops to end; a nested loop ends first and passes the request on.
void PostQuitMessage(int exit_code);
// Runs a nested loop (windows, timers, sockets and posted work keep flowing) until `done` holds:
// true. A quit request ends it early: false, and the request goes on to the outer loop.
bool RunLoopUntil(const std::function<bool()>& done);

// Called while the loop has nothing to do, with the count of calls since work last came; it
// answers true while it has more to do (and is called again at once), false to let the loop wait.
// An empty function removes it.
void SetIdleHook(std::function<bool(int count)> hook);

// Runs `work` on the GUI thread from its loop. Any thread; false when no host is installed.
bool PostToGuiThread(std::function<void()> work);
// Runs `work` on the GUI thread and waits until it has run: at once on the GUI thread itself,
// else from its loop. False when no host is installed (nothing ran).
bool CallOnGuiThread(const std::function<void()>& work);

}  // namespace platform::ui
