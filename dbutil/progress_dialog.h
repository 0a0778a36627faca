#pragma once
// CProgressDialog: the small modeless window "Converting Database" that shows what a conversion
// or a merge is doing: a text line, a progress bar and a Cancel button. Its logic is here; the
// window is a ProgressView made by the program's display (none: nothing is shown, the logic
// still runs).
//
// The bar of the window counts to at most 65535: a larger range is shown as 0 to 65535 with the
// positions scaled to it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

namespace dbutil {

class CProgressDialog;

// The window of a progress dialog.
class ProgressView {
public:
    virtual ~ProgressView() = default;
    virtual void ShowText(std::string_view text) = 0;
    // The bar runs from 0 to `upper` (at most 65535).
    virtual void SetBarRange(uint32_t upper) = 0;
    virtual void SetBarPosition(uint32_t position) = 0;
    // Dispatches the messages waiting for the program's thread, so that the window repaints and
    // a press of Cancel reaches CProgressDialog::PressCancel.
    virtual void DispatchWaiting() = 0;
    virtual void Close() = 0;
};

// Makes the window of `dialog`; nullptr when there is none to show.
using ProgressViewMaker = std::function<std::unique_ptr<ProgressView>(CProgressDialog& dialog)>;

inline constexpr uint32_t kMaxBarRange = 65535;

class CProgressDialog {
public:
    // Creates the dialog (and its window when `maker` gives one); the Cancel flag starts clear.
    explicit CProgressDialog(const ProgressViewMaker& maker);
    ~CProgressDialog();
    CProgressDialog(const CProgressDialog&) = delete;
    CProgressDialog& operator=(const CProgressDialog&) = delete;

    void SetText(std::string_view text);
    // The bar becomes 0 to `range`, or 0 to 65535 from 65535 on; the range is remembered.
    void SetRange(uint32_t range);
    // Shows `position` (scaled when the range exceeds 65535) and lets waiting messages through.
    void SetPos(uint32_t position);
    // The Cancel button: only sets the flag; the dialog stays open.
    void PressCancel() { cancel_pressed_ = true; }
    bool CancelPressed() const { return cancel_pressed_; }
    // The range set last, 0 before the first.
    uint32_t Range() const { return range_; }
    // Closes the window; further calls show nothing.
    void Close();

    // What the bar is given for `position` under `range`.
    static uint32_t BarPosition(uint32_t position, uint32_t range);

private:
    std::unique_ptr<ProgressView> view_;
    uint32_t range_ = 0;
    bool cancel_pressed_ = false;
};

}  // namespace dbutil
