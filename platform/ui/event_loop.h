#pragma once
// The GUI thread's loop, through the installed host (host.h): running it, quitting it, nested
// loops until a condition holds, the idle hook, and work sent to the GUI thread from any thread.
// Posted functions and posted messages share one queue: what one thread posts arrives in the
// order it was posted.

#include <functional>

#include "platform/ui/ui_types.h"

namespace platform::ui {

// Runs the loop until PostQuitMessage; answers the exit code given there.
int RunMessageLoop();
// Asks the running loops to end; a nested loop ends first and passes the request on.
void PostQuitMessage(int exit_code);
// Runs a nested loop (windows, timers, sockets and posted work keep flowing) until `done` holds:
// true. A quit request ends it early: false, and the request goes on to the outer loop.
bool RunLoopUntil(const std::function<bool()>& done);

// Serves what is ready now (posted work and messages, due timers, ready sockets, paints) without
// waiting for more; answers whether anything was. A quit request stays pending.
bool RunPendingWork();

// While a filter is set (an empty function removes it), the keyboard and mouse input the host
// delivers, the timer ticks and the posted messages go to the filter instead of their windows,
// which never see them; posted functions and paints go on as before. A print job's abort check
// uses it to take every message the user sends while the job runs.
using MessageFilter = std::function<void(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)>;
void SetMessageFilter(MessageFilter filter);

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
