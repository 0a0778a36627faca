// The merge command: the database in one directory merged into the database in another, the
// source kept as it is.

#include "dblib/merge_database.h"
#include "dbutil/dbutil_strings.h"
#include "dbutil/vtldbutil_app.h"

namespace dbutil {

bool CVtldbutilApp::Merge(const std::string& destination, const std::string& source,
                          int32_t number) {
    auto dialog = std::make_unique<CProgressDialog>(ProgressMaker());
    const int result = dblib::MergeDatabase(destination, source, false, number, 0,
                                            &CVtldbutilApp::MergeProgressCallback, dialog.get(),
                                            maker_);
    dialog->Close();
    if (!command_line_.silent()) {
        switch (result) {
            case dblib::kMergeDone: ShowMessage(kMergeComplete); break;
            case dblib::kMergeSourceNotFound: ShowMessage(kFileNotFound); break;
            case dblib::kMergeLockError: ShowMessage(kFileErrorConversionFailed); break;
            case dblib::kMergeFailed: ShowMessage(kMergeFailed); break;
            default: break;
        }
    }
    return result == dblib::kMergeDone;
}

bool CVtldbutilApp::MergeProgressCallback(const char* text, uint32_t position, uint32_t range,
                                          void* context) {
    auto* dialog = static_cast<CProgressDialog*>(context);
    if (dialog == nullptr) return true;
    if (text != nullptr) dialog->SetText(text);
    if (range != dialog->Range()) dialog->SetRange(range);
    dialog->SetPos(position);
    return !dialog->CancelPressed();
}

}  // namespace dbutil
