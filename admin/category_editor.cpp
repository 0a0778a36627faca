#include "admin/category_editor.h"

#include "admin/admin_strings.h"
#include "platform/ui/wx/message_box.h"
#include "platform/ui/wx/validation.h"

namespace admin {

namespace ui = platform::ui;

namespace {

int ShowEditorBox(std::string_view text, ui::UINT style) {
    return ui::MessageBox(text, LoadAdminString(kIdsProgramTitle), style);
}

// The system's text for a cause, or nothing when there is none.
std::string EditorCauseText(platform::fs::Error cause) {
    return platform::fs::Succeeded(cause) ? std::string() : platform::fs::ErrorText(cause);
}

}  // namespace

CategoryEditor::CategoryEditor(SiteListView& list, CategoryNames& names, SiteRatingStore& store,
                               RunSiteDialog run_site_dialog)
    : list_(list), names_(names), store_(store), run_site_dialog_(std::move(run_site_dialog)) {}

CategoryEditor::~CategoryEditor() { Close(); }

void CategoryEditor::ShowFailure(uint32_t message, platform::fs::Error cause) const {
    ShowEditorBox(AdminStringWith(message, {EditorCauseText(cause)}), ui::MB_OK | ui::MB_ICONERROR);
}

bool CategoryEditor::Open(const std::function<bool()>& insert_columns) {
    names_.Load();
    if (!insert_columns()) {
        ShowFailure(kIdsEditorInitFailed, platform::fs::Error::kSuccess);
        return false;
    }
    if (!store_.Open()) {
        // Another program writes the file: the engine, which must not run meanwhile.
        if (store_.LastError() == platform::fs::Error::kSharingViolation) {
            ShowFailure(kIdsSiteFileInUse, store_.LastError());
        } else {
            ShowFailure(kIdsOpenSiteFileFailed, store_.LastError());
        }
        return false;
    }
    bool bad_header = false;
    if (!store_.Load(list_, names_, &bad_header)) {
        ShowFailure(bad_header ? kIdsSiteFileBadFormat : kIdsLoadSitesFailed, store_.LastError());
        store_.Close();
        return false;
    }
    return true;
}

bool CategoryEditor::OneSiteSelected() const { return list_.SelectedCount() == 1; }

bool CategoryEditor::SetChosenCategory(int row, std::string_view site, SiteRatingItem& item, uint32_t message) {
    if (names_.selected == item.Category()) return true;
    const uint32_t before = item.value;
    item.SetCategory(names_.selected);
    if (!store_.UpdateSite(site, item)) {
        item.value = before;
        ShowFailure(message, store_.LastError());
        return false;
    }
    list_.SetCategoryName(row, names_.GetName(names_.selected));
    return true;
}

void CategoryEditor::Add() {
    SiteDialogRequest request;
    if (!run_site_dialog_(request)) return;
    int row = list_.FindSite(request.site);
    SiteRatingItem* item = nullptr;
    if (row < 0) {
        item = store_.AddSite(request.site);
        if (item == nullptr) {
            ShowFailure(kIdsAddSiteFailed, store_.LastError());
            return;
        }
        row = list_.InsertSite(request.site, "", item);
        if (row < 0) {
            ShowFailure(kIdsAddSiteFailed, platform::fs::Error::kSuccess);
            return;
        }
        list_.SelectOnly(row);
    } else {
        item = list_.ItemOf(row);
        if (item == nullptr) return;
    }
    SetChosenCategory(row, request.site, *item, kIdsSetCategoryFailed);
}

void CategoryEditor::Remove() {
    if (!OneSiteSelected()) {
        ShowEditorBox(LoadAdminString(kIdsSelectSite), ui::MB_OK | ui::MB_ICONWARNING);
        return;
    }
    const int row = list_.Selected();
    SiteRatingItem* item = list_.ItemOf(row);
    if (item == nullptr) return;
    const std::string site = list_.SiteOf(row);
    if (ShowEditorBox(AdminStringWith(kIdsConfirmRemoveSite, {site}), ui::MB_YESNO | ui::MB_ICONQUESTION) != ui::IDYES) {
        return;
    }
    const uint32_t before = item->value;
    item->SetCategory(0);
    if (!store_.UpdateSite(site, *item)) {
        // The record keeps its category, and so does the row.
        item->value = before;
        ShowFailure(kIdsRemoveSiteFailed, store_.LastError());
        return;
    }
    list_.DeleteRow(row);
}

void CategoryEditor::Modify() {
    if (!OneSiteSelected()) {
        ShowEditorBox(LoadAdminString(kIdsSelectSite), ui::MB_OK | ui::MB_ICONWARNING);
        return;
    }
    const int row = list_.Selected();
    SiteRatingItem* item = list_.ItemOf(row);
    if (item == nullptr) return;
    SiteDialogRequest request;
    request.modify = true;
    request.site = list_.SiteOf(row);
    request.category_name = names_.GetName(item->Category());
    const std::string site = request.site;
    if (!run_site_dialog_(request)) return;
    SetChosenCategory(row, site, *item, kIdsChangeCategoryFailed);
}

void CategoryEditor::Close() { store_.Close(); }

bool IsSiteNameWellFormed(std::string_view site) {
    static constexpr std::string_view kRefused = " `~!@#$%^&*()+={}|[]\\:\";'<>?,/";
    if (site.find_first_of(kRefused) != std::string_view::npos) return false;
    return site.empty() || (site.front() != '.' && site.back() != '.');
}

std::optional<SiteFieldFailure> CheckSiteFields(std::string_view site, std::string_view category_text) {
    if (std::optional<std::string> too_long = ui::CheckMaxChars(site, kSiteNameChars)) {
        return SiteFieldFailure{false, *too_long};
    }
    if (site.empty()) return SiteFieldFailure{false, LoadAdminString(kIdsEnterSiteName)};
    if (!IsSiteNameWellFormed(site)) return SiteFieldFailure{false, LoadAdminString(kIdsSiteNameFormat)};
    if (category_text.empty()) return SiteFieldFailure{true, LoadAdminString(kIdsSelectCategory)};
    return std::nullopt;
}

int ResolveSiteCategory(CategoryNames& names, const CategoryCombo& combo, std::string_view text) {
    for (const CategoryComboEntry& entry : combo.entries) {
        if (entry.name == text) return entry.number;
    }
    if (const std::optional<uint32_t> refused = CheckNewCategoryName(text)) {
        ShowEditorBox(LoadAdminString(*refused), ui::MB_OK | ui::MB_ICONEXCLAMATION);
        return -1;
    }
    if (ShowEditorBox(AdminStringWith(kIdsAddNewCategory, {text}), ui::MB_OKCANCEL | ui::MB_ICONQUESTION) != ui::IDOK) {
        return -1;
    }
    uint32_t message = kIdsAddCategoryFailed;
    platform::fs::Error cause = platform::fs::Error::kSuccess;
    const int number = names.Add(text, &message, &cause);
    if (number < 0) ShowEditorBox(AdminStringWith(message, {EditorCauseText(cause)}), ui::MB_OK | ui::MB_ICONERROR);
    return number;
}

}  // namespace admin
