// Tools > Categories...: the Category Editor, once the categories guard has let it open.

#include "admin/windows/category_editor_dialog.h"
#include "admin/windows/command_seams.h"
#include "admin/windows/vra_app.h"

namespace admin {

bool CategoryEditorCommand(CVraApp& app, SeamCall call) {
    if (call == SeamCall::kRun) CCategoryEditorDlg(app.MainWindow()).DoModal();
    return true;
}

}  // namespace admin
