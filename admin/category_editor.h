#pragma once
// The Category Editor without its window: the user's site ratings listed with their categories,
// and the Add, Remove and Modify commands over them, each failure shown as a message box with the
// system's text for its cause. The window (admin/windows/category_editor_dialog.h) hands in its
// list as a SiteListView and runs the Add/Modify Site dialog for it; the checks that dialog runs
// on OK are here too.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "admin/category_names.h"
#include "admin/site_rating_store.h"
#include "platform/fs/error.h"

namespace admin {

inline constexpr size_t kSiteNameChars = 35;

// The Add/Modify Site dialog's question and answer.
struct SiteDialogRequest {
    bool modify = false;
    std::string site;           // modify: the site (read-only); after OK: the name entered
    std::string category_name;  // modify: the name of its category, selected when the dialog opens
};
// Runs the dialog: true after OK, with the chosen category in CategoryNames::selected.
using RunSiteDialog = std::function<bool(SiteDialogRequest& request)>;

class CategoryEditor {
public:
    CategoryEditor(SiteListView& list, CategoryNames& names, SiteRatingStore& store, RunSiteDialog run_site_dialog);
    ~CategoryEditor();
    CategoryEditor(const CategoryEditor&) = delete;
    CategoryEditor& operator=(const CategoryEditor&) = delete;

    // The opening: the category list, the list's columns (`insert_columns`), the file, the
    // sites. False once a failure has been shown: the editor then closes.
    bool Open(const std::function<bool()>& insert_columns);
    // Whether Remove and Modify may run: exactly one site selected.
    bool OneSiteSelected() const;
    void Add();
    void Remove();
    void Modify();
    // The items are freed and the file closed.
    void Close();

private:
    void ShowFailure(uint32_t message, platform::fs::Error cause) const;
    // Gives the row's item the chosen category and writes it; false (the item as it was) when
    // the write failed, after `message` was shown.
    bool SetChosenCategory(int row, std::string_view site, SiteRatingItem& item, uint32_t message);

    SiteListView& list_;
    CategoryNames& names_;
    SiteRatingStore& store_;
    RunSiteDialog run_site_dialog_;
};

// A site's name may hold no blank and none of ` ~ ! @ # $ % ^ & * ( ) + = { } | [ ] \ : " ; ' < > ? , /
// and may not begin or end with ".".
bool IsSiteNameWellFormed(std::string_view site);

// The Add/Modify Site dialog's checks on OK of its two fields, in their order; the message and
// which field it concerns, or nothing when both are good.
struct SiteFieldFailure {
    bool category_field = false;
    std::string text;
};
std::optional<SiteFieldFailure> CheckSiteFields(std::string_view site, std::string_view category_text);

// The category the dialog's text names: an entry of `combo` (exact text) gives its number; an
// unknown text is a new category, asked for (109) and added. -1 when the dialog stays open: the
// text cannot name a category, the user said Cancel, or the addition failed (its message shown).
int ResolveSiteCategory(CategoryNames& names, const CategoryCombo& combo, std::string_view text);

}  // namespace admin
