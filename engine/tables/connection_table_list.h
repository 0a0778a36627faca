#pragma once
// The engine's list of connection tables: its own first, then the one of each PreloadCache.
// Analysis threads add their cache's table while the statistics update walks the list, so the
// list has a lock of its own, taken before any connection table's lock.

#include <algorithm>
#include <vector>

#include "engine/tables/connection_table.h"
#include "engine/tables/table_lock.h"

namespace engine {

class ConnectionTableList {
  public:
    void Add(ConnectionTable& table) {
        TableGuard guard(lock_);
        tables_.push_back(&table);
    }

    // A table leaves the list before its owner destroys it.
    void Remove(ConnectionTable& table) {
        TableGuard guard(lock_);
        tables_.erase(std::remove(tables_.begin(), tables_.end(), &table), tables_.end());
    }

    // Calls fn(ConnectionTable&) for each table in order, holding the list's lock; fn takes the
    // table's own lock (a ConnectionTable::Locked) as it needs.
    template <typename Fn>
    void ForEach(Fn&& fn) {
        TableGuard guard(lock_);
        for (ConnectionTable* table : tables_) fn(*table);
    }

  private:
    TableLock lock_;
    std::vector<ConnectionTable*> tables_;
};

}  // namespace engine
