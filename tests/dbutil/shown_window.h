#pragma once
// Another program's window as the X server of $DISPLAY sees it: whether one of a given title is
// shown. Apart from the tests that use it, as Xlib's macros clash with the test framework's names.

#include <string>

namespace test_support {

// Waits at most `limit_ms` for a viewable window titled `title`; whether one came.
bool WaitForShownWindow(const std::string& title, int limit_ms);

}  // namespace test_support
