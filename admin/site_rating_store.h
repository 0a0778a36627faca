#pragma once
// The Category Editor's access to the user's own site ratings, VTLDBASE.RTU of the program
// directory (record layout in include/records/ratings_record.h). Every site the user rated is
// one record; a site is never removed from the file: removing it sets its category to 0, and
// adding it again reuses its record with the rating bits 8-31 it had. The record count in the
// header follows every append, and the engine reads the file when it next starts.
//
// The editor's list is reached through SiteListView: one row per site with a category, each
// row's data a SiteRatingItem that the store owns until Close. Site names are compared exactly
// (case counts), as the engine's console ratings write them.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "include/records/ratings_file.h"
#include "platform/fs/error.h"

namespace admin {

class CategoryNames;

inline constexpr char kUserRatingsFile[] = "VTLDBASE.RTU";

struct SiteRatingItem {
    bool has_record = false;
    uint64_t offset = 0;  // of its 40-byte record
    uint32_t value = 0;   // bits 0-7 the category, bits 8-31 further rating data

    uint8_t Category() const { return static_cast<uint8_t>(value); }
    void SetCategory(int category) { value = (value & 0xFFFFFF00u) | (static_cast<uint32_t>(category) & 0xFFu); }
};

// The editor's list of sites, two columns: the site's name and its category's name.
class SiteListView {
public:
    virtual ~SiteListView() = default;
    // A hint: about this many rows are coming.
    virtual void ExpectRows(int) {}
    virtual int RowCount() const = 0;
    // The row of a site name (exact text), or -1.
    virtual int FindSite(std::string_view site) const = 0;
    // Appends a row; its index, or -1 when it could not be made.
    virtual int InsertSite(std::string_view site, std::string_view category_name, SiteRatingItem* item) = 0;
    virtual std::string SiteOf(int row) const = 0;
    virtual SiteRatingItem* ItemOf(int row) const = 0;
    virtual void SetCategoryName(int row, std::string_view category_name) = 0;
    virtual bool DeleteRow(int row) = 0;
    virtual int SelectedCount() const = 0;
    // The first selected row, or -1.
    virtual int Selected() const = 0;
    // Makes `row` the one selected row and brings it into view.
    virtual void SelectOnly(int row) = 0;
};

class SiteRatingStore {
public:
    // `path`: relative to the current directory (the program directory) unless absolute. With a
    // key the file is scrambled with it instead of the installation's.
    explicit SiteRatingStore(std::string path = kUserRatingsFile, std::optional<uint32_t> key = std::nullopt);
    ~SiteRatingStore();
    SiteRatingStore(const SiteRatingStore&) = delete;
    SiteRatingStore& operator=(const SiteRatingStore&) = delete;

    // Opens the file for reading and writing (made empty when missing; others may only read
    // while it is open); 1 or 0, the cause in LastError (kSharingViolation: another program
    // writes it).
    int Open();
    // Reads the sites into the list; 1, or 0: *bad_header is set for a header that is not the
    // ratings files' (the file is left untouched), else LastError tells the cause.
    int Load(SiteListView& list, const CategoryNames& names, bool* bad_header = nullptr);
    // A record for a site the list does not show: the site's old record when it has one (its
    // rating bits 8-31 kept, category 0), else a new one at the end; null when it could not be
    // read or written.
    SiteRatingItem* AddSite(std::string_view site);
    // Writes the item's category, with the bits 8-31 the site's old record had, into its record
    // (made first when it has none); 1 or 0.
    int UpdateSite(std::string_view site, SiteRatingItem& item);
    // Closes the file and frees every item.
    void Close();

    // The record count, the header included.
    uint32_t Count() const { return count_; }
    // Why the last failed step failed; kSuccess when the system gave no cause.
    platform::fs::Error LastError() const { return last_error_; }
    // The item kept for a site without a category, or with rating bits above bit 7; null if none.
    const SiteRatingItem* KeptItem(std::string_view site) const;

private:
    SiteRatingItem* NewItem(const SiteRatingItem& value);
    void NoteFileError();
    bool ReadRecordAt(uint64_t offset, records::RatingRecordBytes* record);
    bool WriteRecordAt(uint64_t offset, const records::RatingRecordBytes& record);

    std::string path_;
    std::unique_ptr<records::RatingsFile> file_;
    uint32_t count_ = 0;
    // The sites whose records have category 0 or bits above bit 7, by exact name.
    std::map<std::string, std::unique_ptr<SiteRatingItem>, std::less<>> kept_;
    // The list rows' items.
    std::vector<std::unique_ptr<SiteRatingItem>> items_;
    platform::fs::Error last_error_ = platform::fs::Error::kSuccess;
};

}  // namespace admin
