#pragma once
// One identity table: its lock, its rows in memory, its stored form, its count (the highest
// number in use), its NameIndex and, for sites and machines, its NodeInfo array. Numbers are
// dense: a new row takes the count plus one. The lock is re-entrant for its holder: the naming
// of a machine looks its address up under the machine lock, and the network map sets a node's
// trace time under the lock of the table whose holder queued the trace.
//
// Every look-up is answered from the rows in memory, loaded once at start; the stored form is
// only written, through the identity write queue (identity_write_queue.h), never read again.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "engine/identity/identity_records.h"
#include "engine/identity/identity_write_queue.h"
#include "engine/identity/name_index.h"
#include "engine/identity/node_info.h"
#include "engine/storage/id_table_file.h"

namespace engine {

template <typename Row>
class IdentityTable {
  public:
    class Guard : public IdentityLockGuard {
      public:
        explicit Guard(const IdentityTable& table)
            : IdentityLockGuard(table.lock_, table.queue_) {}
    };

    // `limit` is the highest number the table may give; `full_text` the log line written the
    // first time a creation is refused beyond it; `queue` takes the rows written.
    IdentityTable(uint32_t limit, const char* full_text, IdentityWriteQueue* queue)
        : limit_(limit), full_text_(full_text), queue_(queue) {}

    std::recursive_mutex& lock() const { return lock_; }

    // Everything below: the caller holds the lock.

    uint32_t count() const { return count_; }
    uint32_t limit() const { return limit_; }
    void set_count(uint32_t count) { count_ = count; }
    // The stored form that later writes go to.
    void set_file(std::unique_ptr<IDTableFile<Row>> file) { file_ = std::move(file); }
    NameIndex& names() { return names_; }
    NodeInfoArray& info() { return info_; }
    const NodeInfoArray& info() const { return info_; }

    // Forgets every row and makes room for numbers up to `highest`.
    void ClearRows(uint32_t highest) {
        rows_.clear();
        stored_.clear();
        rows_.reserve(static_cast<size_t>(highest) + 1);
        stored_.reserve(static_cast<size_t>(highest) + 1);
    }

    // Reads a row; false (and a zeroed row) for number 0 or a number without a row.
    bool Read(uint32_t number, Row& row) const {
        if (number == 0 || number >= rows_.size() || stored_[number] == 0) {
            row = Row{};
            return false;
        }
        row = rows_[number];
        return true;
    }

    // Holds a row in memory as its stored form has it (the load).
    void Put(uint32_t number, const Row& row) {
        if (number == 0) return;
        if (number >= rows_.size()) {
            rows_.resize(static_cast<size_t>(number) + 1, Row{});
            stored_.resize(static_cast<size_t>(number) + 1, 0);
        }
        rows_[number] = row;
        stored_[number] = 1;
    }

    // Changes or adds a row in memory and queues it for its stored form; a failed write there
    // keeps the row in memory (the file logs it).
    void Write(uint32_t number, const Row& row) {
        if (number == 0) return;
        Put(number, row);
        if (file_ != nullptr && queue_ != nullptr) {
            queue_->Add(file_, number, row);
            IdentityLockGuard::NoteQueued();
        }
    }

    // The number of the row whose name is `name` (compared as SameName), or 0.
    uint32_t FindByName(std::string_view name) const {
        return names_.Find(name, [&](uint32_t number) {
            return number < rows_.size() && stored_[number] != 0 &&
                   SameName(RowName(rows_[number].name), name);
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
    std::shared_ptr<IDTableFile<Row>> file_;
    std::vector<Row> rows_;         // indexed by number; entry 0 unused
    std::vector<uint8_t> stored_;   // whether the number has a row
    uint32_t count_ = 0;
    NameIndex names_;
    NodeInfoArray info_;
    const uint32_t limit_;
    const char* const full_text_;
    IdentityWriteQueue* const queue_;
    bool full_logged_ = false;
};

}  // namespace engine
