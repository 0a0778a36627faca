#include "admin/windows/category_editor_dialog.h"

#include <wx/dialog.h>
#include <wx/listctrl.h>

#include "admin/admin_strings.h"
#include "admin/help_context.h"
#include "admin/windows/data_exchange.h"
#include "admin/windows/dialog_table.h"
#include "platform/ui/wx/launchers.h"
#include "platform/ui/wx/wx_list_controls.h"

namespace admin {

namespace ui = platform::ui;

// The editor's report list as the editor's model sees it: column 0 the site, column 1 its
// category's name, each row's data its SiteRatingItem.
class CCategoryEditorDlg::ListView : public SiteListView {
public:
    explicit ListView(ui::ListControl& list) : list_(list) {}

    int RowCount() const override { return list_.ItemCount(); }
    int FindSite(std::string_view site) const override {
        for (int row = 0; row < list_.ItemCount(); ++row) {
            if (list_.GetItemText(row, 0) == site) return row;
        }
        return -1;
    }
    int InsertSite(std::string_view site, std::string_view category_name, SiteRatingItem* item) override {
        const int row = list_.InsertItem(list_.ItemCount(), site, reinterpret_cast<std::intptr_t>(item));
        if (row >= 0) list_.SetItemText(row, 1, category_name);
        return row;
    }
    std::string SiteOf(int row) const override { return list_.GetItemText(row, 0); }
    SiteRatingItem* ItemOf(int row) const override {
        return row < 0 || row >= list_.ItemCount() ? nullptr : reinterpret_cast<SiteRatingItem*>(list_.ItemData(row));
    }
    void SetCategoryName(int row, std::string_view category_name) override { list_.SetItemText(row, 1, category_name); }
    bool DeleteRow(int row) override { return list_.DeleteItem(row); }
    int SelectedCount() const override { return list_.SelectedCount(); }
    int Selected() const override {
        const std::vector<int> rows = list_.SelectedItems();
        return rows.empty() ? -1 : rows.front();
    }
    void SelectOnly(int row) override {
        wxListCtrl* window = list_.Window();
        if (window == nullptr) return;
        for (const int selected : list_.SelectedItems()) window->SetItemState(selected, 0, wxLIST_STATE_SELECTED);
        window->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                             wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        list_.EnsureVisible(row);
    }

private:
    ui::ListControl& list_;
};

ui::DialogTemplate CategoryEditorDialogTable() {
    using ui::ControlKind;
    ui::DialogTemplate table;
    table.id = IDD_CATEGORY_EDITOR;
    table.caption = "Category Editor";
    table.cx = 292;
    table.cy = 172;
    AddControl(table, ControlKind::kListControl, "", IDC_SITE_LIST, 7, 7, 214, 158, ui::kGroupStart);
    AddControl(table, ControlKind::kDefaultButton, "Close", IDC_CLOSE_EDITOR, 232, 7, 53, 14, ui::kGroupStart);
    AddControl(table, ControlKind::kButton, "Add", IDC_ADD_SITE, 232, 29, 53, 14);
    AddControl(table, ControlKind::kButton, "Remove", IDC_REMOVE_SITE, 232, 47, 53, 14);
    AddControl(table, ControlKind::kButton, "Modify", IDC_MODIFY_SITE, 232, 65, 53, 14);
    AddControl(table, ControlKind::kButton, "&Help", IDC_CATEGORY_HELP, 232, 151, 53, 14);
    return table;
}

ui::DialogTemplate SiteDialogTable(bool modify) {
    using ui::ControlKind;
    ui::DialogTemplate table;
    table.id = IDD_SITE;
    table.caption = modify ? "Modify Site" : "Add Site";
    table.cx = 236;
    table.cy = 78;
    AddControl(table, ControlKind::kStatic, "Enter name of Site", IDC_STATIC, 7, 7, 160, 8);
    AddControl(table, ControlKind::kEdit, "", IDC_SITE_NAME, 7, 17, 164, 13,
               ui::kGroupStart | (modify ? ui::kReadOnly : 0u))
        .limit = static_cast<int>(kSiteNameChars);
    AddControl(table, ControlKind::kStatic, "Enter Category or Select from list", IDC_STATIC, 7, 38, 160, 8);
    AddControl(table, ControlKind::kComboEdit, "", IDC_SITE_CATEGORY, 7, 48, 164, 120,
               ui::kGroupStart | ui::kSorted);
    AddControl(table, ControlKind::kDefaultButton, "OK", ui::IDOK, 179, 7, 50, 14, ui::kGroupStart);
    AddControl(table, ControlKind::kButton, "Cancel", ui::IDCANCEL, 179, 25, 50, 14);
    AddControl(table, ControlKind::kButton, "Help", IDC_CATEGORY_HELP, 179, 43, 50, 14);
    return table;
}

// ---- the Add/Modify Site dialog ----

CSiteDlg::CSiteDlg(wxWindow* owner, CategoryNames& names, SiteDialogRequest& request)
    : names_(names), request_(request), dialog_(SiteDialogTable(request.modify), owner) {
    dialog_.on_init = [this](ui::Dialog&) { filled_ = FillCategories(); };
    dialog_.on_command = [](ui::Dialog&, int id) {
        if (id == IDC_CATEGORY_HELP) ui::OpenHelp(HelpRequestData(kHelpResourceBase + IDD_SITE, HELP_CONTEXT));
    };
    dialog_.on_ok = [this](ui::Dialog&) { return OnOk(); };
}

bool CSiteDlg::FillCategories() {
    combo_ = names_.FillCombo();
    for (const CategoryComboEntry& entry : combo_.entries) {
        if (dialog_.AddItem(IDC_SITE_CATEGORY, entry.name, entry.number) < 0) return false;
    }
    // The combo box sorts its entries: the one to show is found by its number.
    if (combo_.selected >= 0) {
        std::intptr_t number = combo_.entries[static_cast<size_t>(combo_.selected)].number;
        DDX_ComboItemData(dialog_, Exchange::kLoad, IDC_SITE_CATEGORY, number);
    }
    dialog_.SetText(IDC_SITE_NAME, request_.site);
    if (request_.modify) {
        for (int index = 0; index < dialog_.ItemCount(IDC_SITE_CATEGORY); ++index) {
            if (dialog_.GetItemText(IDC_SITE_CATEGORY, index) == request_.category_name) {
                dialog_.SetSelection(IDC_SITE_CATEGORY, index);
            }
        }
        dialog_.Focus(IDC_SITE_CATEGORY);
    }
    return true;
}

int CSiteDlg::DoModal() {
    if (!dialog_.Create()) return ui::IDCANCEL;
    if (!filled_) {
        ui::MessageBox(AdminStringWith(kIdsLoadCategoriesFailed, {""}), LoadAdminString(kIdsProgramTitle),
                       ui::MB_OK | ui::MB_ICONERROR);
        return ui::IDCANCEL;
    }
    return dialog_.DoModal();
}

bool CSiteDlg::OnOk() {
    const std::string site = dialog_.GetText(IDC_SITE_NAME);
    const std::string category = dialog_.GetText(IDC_SITE_CATEGORY);
    if (const std::optional<SiteFieldFailure> failure = CheckSiteFields(site, category)) {
        return dialog_.ValidationFailed(failure->category_field ? IDC_SITE_CATEGORY : IDC_SITE_NAME, failure->text);
    }
    const int number = ResolveSiteCategory(names_, combo_, category);
    if (number < 0) {
        dialog_.Focus(IDC_SITE_CATEGORY);
        return false;
    }
    names_.selected = number;
    request_.site = site;
    return true;
}

// ---- the editor ----

CCategoryEditorDlg::CCategoryEditorDlg(wxWindow* owner, std::string ratings_path, std::optional<uint32_t> key,
                                       std::string settings_path)
    : names_(std::move(settings_path)), store_(std::move(ratings_path), key), dialog_(CategoryEditorDialogTable(), owner) {
    dialog_.on_init = [this](ui::Dialog&) { opened_ = OnInit(); };
    dialog_.on_command = [this](ui::Dialog& d, int id) {
        if (editor_ == nullptr) return;
        switch (id) {
            case IDC_CLOSE_EDITOR: d.EndDialog(IDC_CLOSE_EDITOR); return;
            case IDC_ADD_SITE: editor_->Add(); break;
            case IDC_REMOVE_SITE: editor_->Remove(); break;
            case IDC_MODIFY_SITE: editor_->Modify(); break;
            case IDC_CATEGORY_HELP:
                ui::OpenHelp(HelpRequestData(kHelpResourceBase + IDD_CATEGORY_EDITOR, HELP_CONTEXT));
                break;
            default: return;
        }
        UpdateButtons();
    };
}

CCategoryEditorDlg::~CCategoryEditorDlg() {
    *alive_ = false;
    // The rows' items go with the store: the editor closes it before the list goes.
    editor_.reset();
}

bool CCategoryEditorDlg::OnInit() {
    ui::ListControl* list = dialog_.ListControlOf(IDC_SITE_LIST);
    if (list == nullptr) return false;
    list_ = std::make_unique<ListView>(*list);
    editor_ = std::make_unique<CategoryEditor>(*list_, names_, store_,
                                               [this](SiteDialogRequest& request) { return RunSiteDialog(request); });
    const bool opened = editor_->Open([&] {
        // "Site" takes half the list's width, "Category" the rest.
        const int width = dialog_.ControlClientSize(IDC_SITE_LIST).cx;
        return list->InsertColumn(0, "Site", ui::LVCFMT_LEFT, width / 2) == 0 &&
               list->InsertColumn(1, "Category", ui::LVCFMT_LEFT, width - width / 2) == 1;
    });
    if (!opened) return false;
    // The buttons follow the selection: after each click, and as it changes from the keyboard.
    list->on_click = [this](int, int) { UpdateButtons(); };
    // The window may outlive this object by an idle turn: the handlers look whether it is there.
    if (wxListCtrl* window = list->Window()) {
        for (const auto type : {wxEVT_LIST_ITEM_SELECTED, wxEVT_LIST_ITEM_DESELECTED}) {
            window->Bind(type, [this, alive = alive_](wxListEvent& e) {
                e.Skip();
                if (*alive) UpdateButtons();
            });
        }
    }
    UpdateButtons();
    return true;
}

void CCategoryEditorDlg::UpdateButtons() {
    const bool one = editor_ != nullptr && editor_->OneSiteSelected();
    dialog_.Enable(IDC_REMOVE_SITE, one);
    dialog_.Enable(IDC_MODIFY_SITE, one);
}

bool CCategoryEditorDlg::RunSiteDialog(SiteDialogRequest& request) {
    CSiteDlg site(dialog_.Window(), names_, request);
    site_dialog_ = &site;
    const int code = site.DoModal();
    site_dialog_ = nullptr;
    return code == ui::IDOK;
}

int CCategoryEditorDlg::DoModal() {
    if (!dialog_.Create() || !opened_) return ui::IDCANCEL;
    const int code = dialog_.DoModal();
    editor_->Close();
    return code;
}

}  // namespace admin
