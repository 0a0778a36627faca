#pragma once
// Property sheets and wizards over a wx dialog with a book of pages: each page is a dialog table
// (wx_dialog.h) built into the book. A sheet has OK, Cancel, Apply and Help; leaving a page asks
// its check (a refusal keeps it); Apply is enabled while a page is marked modified and applies
// every page; Cancel can turn into "Close" once changes are made that cannot be undone. A sheet
// may open on a start page with its tabs disabled. The wizard form shows one page at a time with
// Back, Next and Finish as the page enables them, and ends with its finish code.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/wx/wx_dialog.h"

class wxWindow;

namespace platform::ui {

// The wizard's end code for Finish.
constexpr int ID_WIZFINISH = 0x3025;
// The buttons a wizard page enables.
enum WizardButtons : unsigned { PSWIZB_BACK = 1, PSWIZB_NEXT = 2, PSWIZB_FINISH = 4, PSWIZB_DISABLEDFINISH = 8 };

class PropertySheet;

class PropertyPage : public Dialog {
public:
    explicit PropertyPage(DialogTemplate table) : Dialog(std::move(table)) {}
    // The page became the current one / is left: false keeps it (after showing why).
    std::function<bool(PropertyPage&)> on_set_active;
    std::function<bool(PropertyPage&)> on_kill_active;
    // OK or Apply: the page saves its values.
    std::function<void(PropertyPage&)> on_apply;
    // Wizard: Back and Next may name the page to go to (-1: the neighbour), Finish may refuse.
    std::function<int(PropertyPage&)> on_wizard_back;
    std::function<int(PropertyPage&)> on_wizard_next;
    std::function<bool(PropertyPage&)> on_wizard_finish;

    void SetModified(bool modified = true);
    bool IsModified() const { return modified_; }
    PropertySheet* Sheet() const { return sheet_; }

private:
    friend class PropertySheet;
    bool modified_ = false;
    PropertySheet* sheet_ = nullptr;
};

class PropertySheet {
public:
    enum class Kind { kSheet, kWizard };
    PropertySheet(std::string caption, Kind kind = Kind::kSheet, wxWindow* owner = nullptr);
    ~PropertySheet();
    PropertySheet(const PropertySheet&) = delete;
    PropertySheet& operator=(const PropertySheet&) = delete;

    void AddPage(PropertyPage* page);
    void SetStartPage(int index, bool tabs_disabled = false);
    // "Close" instead of "Cancel" (changes already made).
    void CancelToClose();
    void SetWizardButtons(unsigned buttons);
    std::function<void()> on_help;

    // Runs modally: IDOK, IDCANCEL or ID_WIZFINISH.
    int DoModal();
    // Builds the window without running it (tests and modeless use).
    void Create();

    int ActiveIndex() const;
    bool SetActivePage(int index);  // false when the current page refused to be left
    void PressOk();
    void PressCancel();
    void PressApply();
    void PressBack();
    void PressNext();
    void PressFinish();
    bool IsApplyEnabled() const;
    bool IsButtonEnabled(unsigned wizard_button) const;
    std::string CancelText() const;
    bool TabsEnabled() const;
    wxWindow* Window() const;

    struct Impl;

private:
    friend class PropertyPage;
    void PageModified();
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform::ui
