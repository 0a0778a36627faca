#include "engine/ratings/site_ratings.h"

#include <algorithm>
#include <cstdio>

#include "engine/categories/category_lookup_seam.h"
#include "engine/core/host_reports.h"
#include "engine/identity/identity_records.h"
#include "engine/tables/crc32.h"

namespace engine {
namespace {

enum : unsigned {
    kMsgUnsupportedRatingsVersion = 13,
    kMsgBadRatingsFile = 14,
};

constexpr const char* kExtensions[] = {".RTG", ".RTC", ".RTU"};
// The address text of a site looked up by address, its port included.
constexpr size_t kAddressTextChars = 29;

std::string_view UpToNul(std::string_view text) { return text.substr(0, text.find('\0')); }

std::string_view WithoutTrailingDot(std::string_view text) {
    if (!text.empty() && text.back() == '.') text.remove_suffix(1);
    return text;
}

// Every lock of a look-up, a load or a write, in their order.
class AllLocks {
  public:
    AllLocks(std::recursive_mutex& ratings, std::mutex& rtg, std::mutex& rtc, std::mutex& rtu)
        : ratings_(ratings), rtg_(rtg), rtc_(rtc), rtu_(rtu) {}

  private:
    std::lock_guard<std::recursive_mutex> ratings_;
    std::lock_guard<std::mutex> rtg_;
    std::lock_guard<std::mutex> rtc_;
    std::lock_guard<std::mutex> rtu_;
};

}  // namespace

std::string DottedAddressText(uint32_t address) {
    const auto* b = reinterpret_cast<const uint8_t*>(&address);
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
    return text;
}

SiteRatings::SiteRatings() {
    for (auto& f : files_) {
        f = std::make_unique<RatingsFileState>();
        f->file = std::make_unique<records::RatingsFile>();
    }
}

SiteRatings::SiteRatings(uint32_t key) {
    for (auto& f : files_) {
        f = std::make_unique<RatingsFileState>();
        f->file = std::make_unique<records::RatingsFile>(key);
    }
}

bool SiteRatings::LoadRatingsFiles(const std::string& database_path) {
    AllLocks locks(lock_, FileLock(kRtg), FileLock(kRtc), FileLock(kRtu));
    return LoadAllLocked(database_path);
}

bool SiteRatings::ReloadAfter(const std::string& database_path, const std::function<void()>& replace) {
    AllLocks locks(lock_, FileLock(kRtg), FileLock(kRtc), FileLock(kRtu));
    files_[kRtg]->file->Close();
    replace();
    return LoadAllLocked(database_path);
}

bool SiteRatings::LoadAllLocked(const std::string& database_path) {
    // A reload starts afresh: entries of the files as they were would name records that now
    // hold other sites, or none.
    index_.clear();
    for (FileIndex index : {kRtg, kRtc, kRtu}) {
        if (!LoadFile(index, database_path + kExtensions[index])) return false;
    }
    return true;
}

bool SiteRatings::LoadFile(FileIndex index, const std::string& path) {
    RatingsFileState& state = *files_[index];
    records::RatingsFile& file = *state.file;
    file.Close();
    state.highest = 0;
    if (!file.Open(path, index == kRtu)) return true;  // passed over

    uint32_t count = 0;
    const std::optional<records::RatingsHeaderCheck> check = file.CheckHeader(&count);
    if (check && count != 0) {
        file.File().SetLogicalSize(uint64_t{count} * records::kRatingRecordSize);
        state.highest = count - 1;
    }
    if (!check) {
        // An empty file; only the writable .RTU takes a header.
        if (index == kRtu) file.WriteHeader(0);
        return true;
    }
    if (*check != records::RatingsHeaderCheck::kGood) {
        ReportError(*check == records::RatingsHeaderCheck::kUnsupportedVersion
                        ? kMsgUnsupportedRatingsVersion
                        : kMsgBadRatingsFile,
                    NotifyWarning);
        return false;
    }
    for (uint32_t number = 1;; ++number) {
        const std::optional<records::SiteRating> record = file.ReadRecord(number);
        if (!record) break;
        const uint32_t category = CategoryLookupSeam().ResolveCategory(record->Category());
        const std::string_view site = WithoutTrailingDot(record->site);
        if (Entry* entry = FindExact(site)) {
            *entry = Entry{category, number, index};
        } else {
            index_.emplace(NameKey(site), Entry{category, number, index});
        }
    }
    return true;
}

SiteRatings::Entry* SiteRatings::FindExact(std::string_view text) {
    if (text.empty()) return nullptr;
    auto [first, last] = index_.equal_range(NameKey(text));
    for (auto it = first; it != last; ++it) {
        records::RatingsFile& file = *files_[it->second.file]->file;
        const std::optional<records::SiteRating> record = file.ReadRecord(it->second.record);
        if (record && EqualsIgnoringCase(WithoutTrailingDot(record->site), text)) return &it->second;
    }
    return nullptr;
}

bool SiteRatings::LookupLocked(std::string_view name, uint32_t* category, size_t length) {
    const std::string_view part = name.substr(0, std::min(length, name.size()));
    if (const Entry* entry = FindExact(WithoutTrailingDot(part))) {
        *category = entry->category;
        return true;
    }
    const size_t colon = part.find(':');
    if (colon == std::string_view::npos) return false;
    if (const Entry* entry = FindExact(WithoutTrailingDot(part.substr(0, colon)))) {
        *category = entry->category;
        return true;
    }
    return false;
}

bool SiteRatings::LookupRating(std::string_view name, uint32_t* category, size_t length) {
    AllLocks locks(lock_, FileLock(kRtg), FileLock(kRtc), FileLock(kRtu));
    return LookupLocked(UpToNul(name), category, length);
}

bool SiteRatings::LookupSiteCategory(uint32_t address, uint32_t* category,
                                     std::string_view name) {
    *category = 0;
    name = UpToNul(name);
    AllLocks locks(lock_, FileLock(kRtg), FileLock(kRtc), FileLock(kRtu));
    if (address != 0) {
        std::string text = DottedAddressText(address);
        const size_t colon = name.find(':');
        if (colon != std::string_view::npos) text += name.substr(colon);
        if (text.size() > kAddressTextChars) text.resize(kAddressTextChars);
        if (LookupLocked(text, category, text.size())) return true;
    }
    // The name, then each shorter domain suffix: a.b.c, b.c, c.
    for (size_t start = 0; start < name.size();) {
        const std::string_view suffix = name.substr(start);
        if (LookupLocked(suffix, category, suffix.size())) return true;
        const size_t dot = name.find('.', start);
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    *category = 0;
    return false;
}

bool SiteRatings::LookupNameCategory(uint32_t* category, std::string_view name) {
    *category = 0;
    std::string_view group = UpToNul(name);
    AllLocks locks(lock_, FileLock(kRtg), FileLock(kRtc), FileLock(kRtu));
    while (!group.empty()) {
        if (LookupLocked(group, category, group.size())) return true;
        const size_t dot = group.rfind('.');
        if (dot == std::string_view::npos) break;
        group = group.substr(0, dot);
    }
    *category = 0;
    return false;
}

void SiteRatings::StoreUserRating(std::string_view site_text, uint32_t category) {
    std::string_view text = UpToNul(site_text);
    text = WithoutTrailingDot(text.substr(0, records::kMaxSiteChars));
    if (text.empty()) return;
    // The next record number is taken and written under the same locks, so two ratings never
    // share a record.
    AllLocks locks(lock_, FileLock(kRtg), FileLock(kRtc), FileLock(kRtu));
    uint32_t record = files_[kRtu]->highest + 1;
    Entry stored;
    if (Entry* entry = FindExact(text)) {
        if (entry->file == kRtu) {
            record = entry->record;
        } else {
            entry->file = kRtu;
            entry->record = record;
        }
        entry->category = (entry->category & ~0xFFu) | (category & 0xFFu);
        stored = *entry;
    } else {
        stored = Entry{category, record, kRtu};
        index_.emplace(NameKey(text), stored);
    }
    WriteRatingRecord(stored, text);
}

void SiteRatings::WriteRatingRecord(const Entry& entry, std::string_view text) {
    RatingsFileState& rtu = *files_[kRtu];
    if (entry.record > rtu.highest) {
        rtu.file->SetCount(entry.record + 1);
        rtu.highest = entry.record;
    }
    rtu.file->WriteRecord(entry.record, records::SiteRating{std::string(text), entry.category});
}

void SiteRatings::Close() {
    AllLocks locks(lock_, FileLock(kRtg), FileLock(kRtc), FileLock(kRtu));
    for (auto& f : files_) f->file->Close();
}

SiteRatings& Ratings() {
    static SiteRatings ratings;
    return ratings;
}

}  // namespace engine
