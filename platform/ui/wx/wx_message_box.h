#pragma once
// The wx presenter of message boxes (message_box.h): a modal wx dialog with the style's icon,
// text and buttons, the default button focused, Escape answering the set's escape code.

#include <string_view>

#include "platform/ui/wx/message_box.h"

class wxDialog;

namespace platform::ui {

// Makes the wx presenter the one in use (GUI thread, wx running).
void InstallWxMessageBoxes();
// The message box on the screen, if one is shown (for tests and the program's own checks).
wxDialog* OpenMessageBox();

}  // namespace platform::ui
