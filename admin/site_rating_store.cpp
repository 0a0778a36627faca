#include "admin/site_rating_store.h"

#include "admin/category_names.h"

namespace admin {
namespace {

using records::kRatingRecordSize;

uint64_t RatingRecordOffset(uint32_t number) { return uint64_t{number} * kRatingRecordSize; }

}  // namespace

SiteRatingStore::SiteRatingStore(std::string path, std::optional<uint32_t> key)
    : path_(std::move(path)),
      file_(key ? std::make_unique<records::RatingsFile>(*key) : std::make_unique<records::RatingsFile>()) {}

SiteRatingStore::~SiteRatingStore() { Close(); }

void SiteRatingStore::NoteFileError() { last_error_ = file_->File().LastError(); }

SiteRatingItem* SiteRatingStore::NewItem(const SiteRatingItem& value) {
    items_.push_back(std::make_unique<SiteRatingItem>(value));
    return items_.back().get();
}

bool SiteRatingStore::ReadRecordAt(uint64_t offset, records::RatingRecordBytes* record) {
    return file_->File().Read(offset, record->data(), kRatingRecordSize) == kRatingRecordSize;
}

bool SiteRatingStore::WriteRecordAt(uint64_t offset, const records::RatingRecordBytes& record) {
    if (file_->File().Write(offset, record.data(), kRatingRecordSize)) return true;
    NoteFileError();
    return false;
}

int SiteRatingStore::Open() {
    last_error_ = platform::fs::Error::kSuccess;
    if (file_->Open(path_, true)) return 1;
    NoteFileError();
    return 0;
}

int SiteRatingStore::Load(SiteListView& list, const CategoryNames& names, bool* bad_header) {
    last_error_ = platform::fs::Error::kSuccess;
    if (bad_header != nullptr) *bad_header = false;
    records::EncryptFile& file = file_->File();
    uint32_t count = 0;
    if (const std::optional<records::RatingsHeaderCheck> check = file_->CheckHeader(&count)) {
        // Another format, or not a ratings file: refused, never rewritten.
        if (*check != records::RatingsHeaderCheck::kGood) {
            if (bad_header != nullptr) *bad_header = true;
            return 0;
        }
        count_ = count == 0 ? 1 : count;
        // Records after the counted ones are not used. A count beyond the file's end does not
        // lengthen it: the bytes that would fill the gap would read as records of nonsense.
        if (file.LogicalSize() > RatingRecordOffset(count_) && !file_->Truncate(count_)) {
            NoteFileError();
            return 0;
        }
    } else {
        // A new or empty file.
        if (!file_->WriteHeader(1)) {
            NoteFileError();
            return 0;
        }
        count_ = 1;
    }
    list.ExpectRows(static_cast<int>(count_));
    for (uint32_t n = 1; n < count_; ++n) {
        const uint64_t offset = RatingRecordOffset(n);
        records::RatingRecordBytes raw;
        if (!ReadRecordAt(offset, &raw)) {
            // A record written as zeros stays where it is and the next append goes after it; a
            // record the file does not hold whole is where appends start.
            count_ = offset + kRatingRecordSize > file.LogicalSize() ? n : n + 1;
            break;
        }
        const records::SiteRating rating = records::DecodeSiteRating(raw);
        const uint32_t category = rating.value & 0xFFu;
        if (category != 0) {
            const int row = list.FindSite(rating.site);
            const SiteRatingItem item{true, offset, category};
            if (row < 0) {
                if (list.InsertSite(rating.site, names.GetName(static_cast<int>(category)), NewItem(item)) < 0) return 0;
            } else if (SiteRatingItem* shown = list.ItemOf(row)) {
                *shown = item;
            }
        }
        if (rating.value == 0 || rating.value > 0xFFu) {
            kept_[rating.site] = std::make_unique<SiteRatingItem>(SiteRatingItem{true, offset, rating.value & 0xFFFFFF00u});
        }
    }
    return 1;
}

SiteRatingItem* SiteRatingStore::AddSite(std::string_view site) {
    last_error_ = platform::fs::Error::kSuccess;
    const uint64_t end = RatingRecordOffset(count_);
    SiteRatingItem made{true, end, 0};
    if (const auto kept = kept_.find(site); kept != kept_.end()) {
        if (kept->second->has_record) made.offset = kept->second->offset;
        made.value = kept->second->value;
    }
    records::RatingRecordBytes record;
    const bool append = made.offset >= end;
    if (append) {
        record = records::EncodeSiteRating(site, 0);
    } else if (!ReadRecordAt(made.offset, &record)) {
        return nullptr;
    }
    records::SetRecordValue(record, made.value);
    if (!WriteRecordAt(made.offset, record)) return nullptr;
    if (append) {
        count_ = static_cast<uint32_t>(made.offset / kRatingRecordSize) + 1;
        if (!file_->SetCount(count_)) {
            NoteFileError();
            return nullptr;
        }
    }
    return NewItem(made);
}

int SiteRatingStore::UpdateSite(std::string_view site, SiteRatingItem& item) {
    last_error_ = platform::fs::Error::kSuccess;
    if (!item.has_record) {
        const SiteRatingItem* made = AddSite(site);
        if (made == nullptr) return 0;
        item.has_record = true;
        item.offset = made->offset;
    }
    uint32_t value = item.Category();
    const auto kept = kept_.find(site);
    if (kept != kept_.end()) value |= kept->second->value & 0xFFFFFF00u;
    records::RatingRecordBytes record;
    if (!ReadRecordAt(item.offset, &record)) return 0;
    records::SetRecordValue(record, value);
    if (!WriteRecordAt(item.offset, record)) return 0;
    if ((value & 0xFFu) == 0) {
        const SiteRatingItem keep{true, item.offset, value};
        if (kept != kept_.end()) {
            *kept->second = keep;
        } else {
            kept_.emplace(std::string(site), std::make_unique<SiteRatingItem>(keep));
        }
    }
    return 1;
}

void SiteRatingStore::Close() {
    file_->Close();
    kept_.clear();
    items_.clear();
    count_ = 0;
}

const SiteRatingItem* SiteRatingStore::KeptItem(std::string_view site) const {
    const auto kept = kept_.find(site);
    return kept == kept_.end() ? nullptr : kept->second.get();
}

}  // namespace admin
