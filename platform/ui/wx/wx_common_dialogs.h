#pragma once
// The common dialogs over wx: file open and save (filters "Text (*.txt)|*.txt|All (*.*)|*.*",
// a default extension and name, the overwrite prompt), the folder browser, the font chooser
// giving a LOGFONT and a colour, the modeless find dialog with its notices, the print set-up and
// print dialogs (from tables), and the wx side of printing: the save offer and the abort check.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/gdi/gdi_types.h"
#include "platform/gdi/log_font.h"
#include "platform/ui/wx/printing.h"

class wxWindow;
class wxFindReplaceDialog;

namespace platform::ui {

std::optional<std::string> FileOpenDialog(wxWindow* owner, const std::string& title, const std::string& filters,
                                          const std::string& default_name = {});
std::optional<std::string> FileSaveDialog(wxWindow* owner, const std::string& title, const std::string& filters,
                                          const std::string& default_ext, const std::string& default_path);
std::optional<std::string> BrowseForFolder(wxWindow* owner, const std::string& title, const std::string& start);
// False when cancelled; `font` and `colour` are the starting values and the answer.
bool ChooseFont(wxWindow* owner, gdi::LOGFONT* font, gdi::COLORREF* colour);

// The modeless find dialog: find only, with direction (down), whole word and match case.
class FindDialog {
public:
    struct Request {
        std::string text;
        bool down = true;
        bool whole_word = false;
        bool match_case = false;
    };
    FindDialog(wxWindow* owner, const std::string& initial_text);
    ~FindDialog();
    std::function<void(const Request&)> on_find_next;
    std::function<void()> on_close;
    wxFindReplaceDialog* Window() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// Modal: false when cancelled.
bool PrintSetupDialog(wxWindow* owner, PageSetup* setup);
bool PrintDialog(wxWindow* owner, int max_page, PageSetup* setup);

// Makes the wx side of Print the one in use: the save offer is the file save dialog; errors go
// to message boxes.
void InstallWxPrinting();
// An abort check for a print job: runs the loop (paint messages served) and answers true once
// Escape or the progress window's Cancel was pressed.
class PrintProgress {
public:
    PrintProgress(wxWindow* owner, const std::string& title);
    ~PrintProgress();
    AbortCheck Check();
    void Cancel();  // as the Cancel button does

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform::ui
