#include "platform/ui/wx/message_box.h"

#include <mutex>

#include "platform/strings/string_table.h"
#include "platform/ui/event_loop.h"
#include "platform/ui/host.h"

namespace platform::ui {
namespace {

std::mutex& PresenterMutex() {
    static std::mutex mutex;
    return mutex;
}

MessageBoxPresenter& Presenter() {
    static MessageBoxPresenter presenter;
    return presenter;
}

std::string& Title() {
    static std::string title;
    return title;
}

}  // namespace

MessageBoxLayout LayoutOfMessageBox(UINT style) {
    MessageBoxLayout layout;
    const MessageButton ok{IDOK, "OK"}, cancel{IDCANCEL, "Cancel"}, abort{IDABORT, "&Abort"},
        retry{IDRETRY, "&Retry"}, ignore{IDIGNORE, "&Ignore"}, yes{IDYES, "&Yes"}, no{IDNO, "&No"};
    switch (style & MB_TYPEMASK) {
        case MB_OKCANCEL: layout.buttons = {ok, cancel}; layout.escape_code = IDCANCEL; break;
        case MB_ABORTRETRYIGNORE: layout.buttons = {abort, retry, ignore}; break;
        case MB_YESNOCANCEL: layout.buttons = {yes, no, cancel}; layout.escape_code = IDCANCEL; break;
        case MB_YESNO: layout.buttons = {yes, no}; break;
        case MB_RETRYCANCEL: layout.buttons = {retry, cancel}; layout.escape_code = IDCANCEL; break;
        default: layout.buttons = {ok}; layout.escape_code = IDOK; break;
    }
    switch (style & MB_ICONMASK) {
        case MB_ICONHAND: layout.icon = MessageIcon::kStop; break;
        case MB_ICONQUESTION: layout.icon = MessageIcon::kQuestion; break;
        case MB_ICONEXCLAMATION: layout.icon = MessageIcon::kExclamation; break;
        case MB_ICONASTERISK: layout.icon = MessageIcon::kInformation; break;
        default: break;
    }
    const int wanted = static_cast<int>((style & MB_DEFMASK) >> 8);
    layout.default_index = wanted < static_cast<int>(layout.buttons.size()) ? wanted : 0;
    return layout;
}

void SetMessageBoxPresenter(MessageBoxPresenter presenter) {
    std::lock_guard lock(PresenterMutex());
    Presenter() = std::move(presenter);
}

void SetProgramTitle(std::string title) {
    std::lock_guard lock(PresenterMutex());
    Title() = std::move(title);
}

const std::string& ProgramTitle() { return Title(); }

int MessageBox(std::string_view text, std::string_view caption, UINT style) {
    MessageBoxPresenter presenter;
    std::string title;
    {
        std::lock_guard lock(PresenterMutex());
        presenter = Presenter();
        title = Title();
    }
    if (!presenter) return -1;
    return presenter(text, caption.empty() ? std::string_view(title) : caption, LayoutOfMessageBox(style));
}

int MessageBoxById(std::string_view deliverable, UINT id, UINT style) {
    const auto text = strings::LoadString(deliverable, id);
    return MessageBox(text ? std::string_view(*text) : std::string_view(), {}, style);
}

int MessageBoxFromAnyThread(std::string_view text, std::string_view caption, UINT style) {
    if (IsGuiThread()) return MessageBox(text, caption, style);
    int answer = -1;
    const std::string t(text), c(caption);
    // The box runs a nested loop of its own on the GUI thread; this thread waits meanwhile.
    if (!CallOnGuiThread([&] { answer = MessageBox(t, c, style); })) return -1;
    return answer;
}

bool PostMessageBox(std::string text, std::string caption, UINT style, std::function<void(int)> answered) {
    return PostToGuiThread([text = std::move(text), caption = std::move(caption), style,
                            answered = std::move(answered)] {
        const int code = MessageBox(text, caption, style);
        if (answered) answered(code);
    });
}

}  // namespace platform::ui
