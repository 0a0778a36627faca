#include "console/request_dialog_tables.h"

#include "platform/ui/wx/message_box.h"

namespace console {
namespace {

namespace ui = platform::ui;

ui::ControlTemplate Control(ui::ControlKind kind, const char* text, int id, int x, int y, int cx, int cy) {
    return ui::MakeControl(kind, text, id, x, y, cx, cy);
}

ui::DialogTemplate RequestTable() {
    ui::DialogTemplate t;
    t.id = kRequestDialogId;
    t.caption = "Contacting Server...";
    t.cx = 95;
    t.cy = 59;
    t.controls = {
        Control(ui::ControlKind::kStatic, "Please wait...", -1, 10, 12, 75, 10),
        Control(ui::ControlKind::kDefaultButton, "Cancel", ui::IDCANCEL, 22, 36, 50, 14),
    };
    return t;
}

ui::DialogTemplate ConnectTable() {
    ui::DialogTemplate t;
    t.id = kConnectDialogId;
    t.caption = "Contacting Server...";
    t.cx = 198;
    t.cy = 77;
    t.controls = {
        Control(ui::ControlKind::kDefaultButton, "Cancel", ui::IDCANCEL, 141, 7, 50, 14),
        Control(ui::ControlKind::kButton, "Server", kServerButtonId, 141, 25, 50, 14),
        Control(ui::ControlKind::kStatic, "Vantrel is attempting to contact the Vantrel Monitor service",
                kContactTextId, 7, 7, 127, 18),
        Control(ui::ControlKind::kStatic, "Press Cancel to quit or Server to set the server address.", -1, 7, 28,
                127, 18),
        Control(ui::ControlKind::kStatic, "Status:", -1, 7, 49, 40, 8),
        Control(ui::ControlKind::kStatic, "", kStatusTextId, 7, 58, 184, 16),
    };
    return t;
}

}  // namespace

ui::DialogTemplate RequestDialogTable(int id) {
    switch (id) {
        case kRequestDialogId:
            return RequestTable();
        case kConnectDialogId:
            return ConnectTable();
        default:
            return {};
    }
}

}  // namespace console
