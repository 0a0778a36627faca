#pragma once
// One identity table: its lock, its stored form, its count (the highest number in use), its
// NameIndex and, for sites and machines, its NodeInfo array. Numbers are dense: a new row takes
// the count plus one. The lock is re-entrant for its holder: the naming of a machine looks its
// address up under the machine lock, and the network map sets a node's trace time under the lock
// of the table whose holder queued the trace.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>

#include "engine/identity/identity_records.h"
#include "engine/identity/name_index.h"
#include "engine/identity/node_info.h"
#include "engine/storage/id_table_file.h"

namespace engine {

template <typename Row>
class IdentityTable {
  public:
    using Guard = std::lock_guard<std::recursive_mutex>;

    // `limit` is the highest number the table may give; `full_text` the log line written the
    // first time a creation is refused beyond it.
    IdentityTable(uint32_t limit, const char* full_text) : limit_(limit), full_text_(full_text) {}

    std::recursive_mutex& lock() const { return lock_; }

    // Everything below: the caller holds the lock.

    uint32_t count() const { return count_; }
    uint32_t limit() const { return limit_; }
    void set_count(uint32_t count) { count_ = count; }
    void set_file(std::unique_ptr<IDTableFile<Row>> file) { file_ = std::move(file); }
    IDTableFile<Row>* file() { return file_.get(); }
    NameIndex& names() { return names_; }
    NodeInfoArray& info() { return info_; }
    const NodeInfoArray& info() const { return info_; }

    // Reads a row; false for number 0, without a file, or when the file has no such row.
    bool Read(uint32_t number, Row& row) const {
        if (number == 0 || file_ == nullptr) {
            row = Row{};
            return false;
        }
        return file_->Read(number, row);
    }

    // Writes a row through; a failed write keeps the in-memory state (the file logs it).
    void Write(uint32_t number, const Row& row) {
        if (file_ != nullptr) file_->Write(number, row);
    }

    // The number of the row whose name is `name` (compared as SameName), or 0.
    uint32_t FindByName(std::string_view name) const {
        return names_.Find(name, [&](uint32_t number) {
            Row row;
            return Read(number, row) && SameName(RowName(row.name), name);
        });
    }

    // Takes the next number (count + 1) for a new row; 0, and the log line once, when the table
    // has run out of numbers.
    template <typename Log>
    uint32_t TakeNumber(Log&& log) {
        if (count_ >= limit_) {
            if (!full_logged_) {
                full_logged_ = true;
                log(full_text_);
            }
            return 0;
        }
        return ++count_;
    }

  private:
    mutable std::recursive_mutex lock_;
    std::unique_ptr<IDTableFile<Row>> file_;
    uint32_t count_ = 0;
    NameIndex names_;
    NodeInfoArray info_;
    const uint32_t limit_;
    const char* const full_text_;
    bool full_logged_ = false;
};

}  // namespace engine
