#pragma once
// The program's document and view: the main window shows one empty view under its menus. The
// document carries one number that nothing reads.

#include "platform/ui/wx/doc_view.h"

namespace admin {

inline constexpr int IDR_MAINFRAME = 128;

class CVraDoc : public platform::ui::Document {
public:
    int Value() const { return value_; }
    void SetValue(int value) { value_ = value; }

private:
    int value_ = 0;
};

class CVraView : public platform::ui::View {
public:
    void OnDraw(platform::gdi::DeviceContext& dc) override;
};

}  // namespace admin
