#pragma once
// Message boxes as the programs ask for them: a style word with one of six button sets, one of
// four icons and the default button, and an answer code (IDOK .. IDNO, or -1 when none could be
// shown). The box itself is shown by a presenter: the wx one in programs, a scripted one in tests
// of the logic above it. A box asked for from any thread is shown on the GUI thread; the caller
// waits for the answer (MessageBoxFromAnyThread) or goes on (PostMessageBox).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/messages.h"
#include "platform/ui/ui_types.h"

namespace platform::ui {

// Button sets (MB_OK is the ui core's).
constexpr UINT MB_OKCANCEL = 0x00000001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
constexpr UINT MB_YESNOCANCEL = 0x00000003;
constexpr UINT MB_YESNO = 0x00000004;
constexpr UINT MB_RETRYCANCEL = 0x00000005;
constexpr UINT MB_TYPEMASK = 0x0000000F;
// Icons.
constexpr UINT MB_ICONHAND = 0x00000010;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x00000020;
constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONASTERISK = 0x00000040;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_ICONMASK = 0x000000F0;
// Default button.
constexpr UINT MB_DEFBUTTON1 = 0x00000000;
constexpr UINT MB_DEFBUTTON2 = 0x00000100;
constexpr UINT MB_DEFBUTTON3 = 0x00000200;
constexpr UINT MB_DEFMASK = 0x00000F00;

// End codes of message boxes and dialogs.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

enum class MessageIcon { kNone, kStop, kQuestion, kExclamation, kInformation };

struct MessageButton {
    int code = 0;
    std::string label;  // with "&" before the mnemonic
};

// What a style word asks for; an unknown button set is read as MB_OK.
struct MessageBoxLayout {
    std::vector<MessageButton> buttons;
    MessageIcon icon = MessageIcon::kNone;
    int default_index = 0;  // into buttons; past the end means the first
    // The answer of Escape or the close box: Cancel where the set has it, OK for MB_OK, none
    // (-1: Escape does nothing) for the sets without either.
    int escape_code = -1;
};
MessageBoxLayout LayoutOfMessageBox(UINT style);

// Shows a box on the GUI thread and answers its code.
using MessageBoxPresenter =
    std::function<int(std::string_view text, std::string_view caption, const MessageBoxLayout& layout)>;
// The presenter in use (the wx one installs itself when the application starts); an empty one
// restores "none": boxes then answer -1.
void SetMessageBoxPresenter(MessageBoxPresenter presenter);

// The program title used as the caption when none is given.
void SetProgramTitle(std::string title);
const std::string& ProgramTitle();

// On the GUI thread: shows the box and answers its code (-1 without a presenter).
int MessageBox(std::string_view text, std::string_view caption, UINT style);
// The text is string `id` of `deliverable` and the caption the program title.
int MessageBoxById(std::string_view deliverable, UINT id, UINT style);
// From any thread: the box is shown on the GUI thread while the caller waits; -1 when no loop
// runs to show it.
int MessageBoxFromAnyThread(std::string_view text, std::string_view caption, UINT style);
// From any thread, without waiting: `answered` (may be empty) runs on the GUI thread with the code.
bool PostMessageBox(std::string text, std::string caption, UINT style, std::function<void(int)> answered);

}  // namespace platform::ui
