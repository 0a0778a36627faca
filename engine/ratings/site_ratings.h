#pragma once
// SiteRatings: the site ratings of the three rating files VTLDBASE.RTG, .RTC and .RTU, one
// table in which a later file overrides the same name in an earlier one. Only keys and record
// numbers are held in memory; a candidate is confirmed by reading its 40-byte record, so the
// files stay open between loads (the .RTU for writing, since console ratings go there).
//
// Locks: the ratings lock (re-entrant: the ratings update holds it across its reload and leaves
// it with UnlockRatings), then the file locks in the order .RTG, .RTC, .RTU. An identity table's
// lock, when held, comes before all of them.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "include/records/ratings_file.h"

namespace engine {

class SiteRatings {
  public:
    enum FileIndex : uint8_t { kRtg = 0, kRtc = 1, kRtu = 2 };

    SiteRatings();
    // With a fixed record-file key instead of the setting (tests).
    explicit SiteRatings(uint32_t key);
    SiteRatings(const SiteRatings&) = delete;
    SiteRatings& operator=(const SiteRatings&) = delete;

    // Opens (again) the three files of the database `database_path` (without extension) and
    // enters their ratings. False when a file has a wrong header (reported as message 13 or 14);
    // the files after it are not loaded. A file that cannot be opened is passed over.
    bool LoadRatingsFiles(const std::string& database_path);

    // For the ratings update: with the ratings lock and every file lock held, closes .RTG, runs
    // `replace` (which puts a new .RTG in place, or fails and leaves the old one) and loads the
    // three files again, so that a lookup answers from the old ratings or the new, never from a
    // half-loaded table. The caller holds the ratings lock across this and the rule masks'
    // update. Answers as LoadRatingsFiles.
    bool ReloadAfter(const std::string& database_path, const std::function<void()>& replace);

    // The ratings lock, for the ratings update, which holds it while it replaces .RTG and
    // reloads.
    void LockRatings() { lock_.lock(); }
    void UnlockRatings() { lock_.unlock(); }

    // Whether the first `length` characters of `name` (one trailing dot ignored; without a
    // match, the part before a colon) name a rated site; its category into `category`.
    bool LookupRating(std::string_view name, uint32_t* category, size_t length);
    // A site by its address (with the name's port when it has one), then by its name and each
    // shorter domain suffix. The category is 0 when nothing is rated.
    bool LookupSiteCategory(uint32_t address, uint32_t* category, std::string_view name);
    // A news group by its name, then cut back at its last dot again and again.
    bool LookupNameCategory(uint32_t* category, std::string_view name);

    // The console's rating of one site (`site_text`: its name without a trailing dot, or its
    // dotted address) as the new category's low byte, written to .RTU: over the site's record
    // there, or appended after the last one. A failed write leaves the rating in memory only.
    void StoreUserRating(std::string_view site_text, uint32_t category);

    // Closes the files (the index stays; the next load reopens them).
    void Close();

  private:
    struct Entry {
        uint32_t category;
        uint32_t record;
        FileIndex file;
    };
    struct RatingsFileState {
        std::mutex lock;
        std::unique_ptr<records::RatingsFile> file;
        uint32_t highest = 0;  // highest record number
    };

    // The entry whose record holds `text` (compared ignoring case); callers hold every lock.
    Entry* FindExact(std::string_view text);
    std::mutex& FileLock(FileIndex index) { return files_[index]->lock; }
    bool LoadFile(FileIndex index, const std::string& path);
    // Every lock held: the table emptied and the three files entered again.
    bool LoadAllLocked(const std::string& database_path);
    bool LookupLocked(std::string_view name, uint32_t* category, size_t length);
    void WriteRatingRecord(const Entry& entry, std::string_view text);

    std::recursive_mutex lock_;
    std::array<std::unique_ptr<RatingsFileState>, 3> files_;
    std::multimap<uint32_t, Entry> index_;  // NameKey of the site text -> entry
};

// The engine's ratings.
SiteRatings& Ratings();

// An IPv4 address held in network byte order, as "a.b.c.d".
std::string DottedAddressText(uint32_t address);

}  // namespace engine
