#pragma once
// An IDTableFile kept in memory: the rows of a MemoryIDTable, which several files may share (a
// test keeps the table to look at what was written, the identity tables own the file).

#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "engine/storage/id_table_file.h"

namespace engine {

template <typename Row>
struct MemoryIDTable {
    std::mutex lock;
    std::map<uint32_t, Row> rows;
    uint32_t highest = 0;
    bool fail_open = false;   // Open fails
    bool fail_writes = false;  // Write fails
    int writes = 0;            // writes that succeeded
    bool opened_read_only = false;

    // Stores a row as storage would hold it, raising the highest number.
    void Put(uint32_t number, const Row& row) {
        std::lock_guard guard(lock);
        rows[number] = row;
        if (number > highest) highest = number;
    }
};

template <typename Row>
class MemoryIDTableFile final : public IDTableFile<Row> {
  public:
    explicit MemoryIDTableFile(std::shared_ptr<MemoryIDTable<Row>> table = nullptr)
        : table_(table ? std::move(table) : std::make_shared<MemoryIDTable<Row>>()) {}

    bool Open(bool read_only) override {
        std::lock_guard guard(table_->lock);
        if (table_->fail_open) return false;
        read_only_ = read_only;
        table_->opened_read_only = read_only;
        return true;
    }

    uint32_t HighestNumber() const override {
        std::lock_guard guard(table_->lock);
        return table_->highest;
    }

    bool Read(uint32_t number, Row& row) override {
        std::memset(&row, 0, sizeof row);
        std::lock_guard guard(table_->lock);
        if (number > table_->highest) return false;
        auto it = table_->rows.find(number);
        if (it == table_->rows.end()) return false;
        row = it->second;
        return true;
    }

    bool Write(uint32_t number, const Row& row) override {
        std::lock_guard guard(table_->lock);
        if (read_only_ || table_->fail_writes) return false;
        table_->rows[number] = row;
        if (number > table_->highest) table_->highest = number;
        ++table_->writes;
        return true;
    }

  private:
    std::shared_ptr<MemoryIDTable<Row>> table_;
    bool read_only_ = false;
};

}  // namespace engine
