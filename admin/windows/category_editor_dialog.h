#pragma once
// The Category Editor (dialog 102) and its Add/Modify Site dialog (dialog 130): thin windows over
// CategoryEditor and the site checks (admin/category_editor.h). The editor's list shows one row
// per site with its category; Remove and Modify are enabled only while exactly one row is
// selected. When the editor cannot open (the file held by the engine, a bad file) its message is
// shown and the editor does not appear.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "admin/category_editor.h"
#include "admin/category_names.h"
#include "admin/site_rating_store.h"
#include "platform/ui/wx/dialog_template.h"
#include "platform/ui/wx/wx_dialog.h"

class wxWindow;

namespace admin {

inline constexpr int IDD_CATEGORY_EDITOR = 102;
inline constexpr int IDD_SITE = 130;
inline constexpr int IDC_SITE_LIST = 1004;
inline constexpr int IDC_SITE_NAME = 1005;
inline constexpr int IDC_SITE_CATEGORY = 1006;
inline constexpr int IDC_CLOSE_EDITOR = 8;
inline constexpr int IDC_ADD_SITE = 5;
inline constexpr int IDC_REMOVE_SITE = 6;
inline constexpr int IDC_MODIFY_SITE = 4;
inline constexpr int IDC_CATEGORY_HELP = 57670;

platform::ui::DialogTemplate CategoryEditorDialogTable();
// The table of a mode: "Add Site", or "Modify Site" with the name read-only.
platform::ui::DialogTemplate SiteDialogTable(bool modify);

class CSiteDlg {
public:
    CSiteDlg(wxWindow* owner, CategoryNames& names, SiteDialogRequest& request);

    // IDOK with the site's name in the request and its category in CategoryNames::selected;
    // IDCANCEL, also when the category list cannot be shown.
    int DoModal();
    platform::ui::Dialog& dialog() { return dialog_; }

private:
    bool FillCategories();
    bool OnOk();

    CategoryNames& names_;
    SiteDialogRequest& request_;
    CategoryCombo combo_;
    bool filled_ = false;
    platform::ui::Dialog dialog_;
};

class CCategoryEditorDlg {
public:
    // The user ratings file and the settings file, relative to the current directory (the
    // program directory) unless absolute; a key scrambles the file instead of the installation's.
    explicit CCategoryEditorDlg(wxWindow* owner, std::string ratings_path = kUserRatingsFile,
                                std::optional<uint32_t> key = std::nullopt,
                                std::string settings_path = ".\\vtldata.ini");
    ~CCategoryEditorDlg();

    // Opens the file and shows the editor until it is closed; IDCANCEL at once when it could
    // not open (its message shown).
    int DoModal();
    platform::ui::Dialog& dialog() { return dialog_; }
    // The Add/Modify Site dialog while it runs (null otherwise), for tests that act in it.
    CSiteDlg* SiteDialog() const { return site_dialog_; }

private:
    class ListView;
    bool OnInit();
    void UpdateButtons();
    bool RunSiteDialog(SiteDialogRequest& request);

    CategoryNames names_;
    SiteRatingStore store_;
    platform::ui::Dialog dialog_;
    std::unique_ptr<ListView> list_;
    std::unique_ptr<CategoryEditor> editor_;
    CSiteDlg* site_dialog_ = nullptr;
    bool opened_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace admin
