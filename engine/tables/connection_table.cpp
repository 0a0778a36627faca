#include "engine/tables/connection_table.h"

#include <algorithm>
#include <new>

namespace engine {

namespace {

constexpr int32_t kLeastRetiredRoom = 64;
constexpr int32_t kMostRetiredRoom = 16384;

}  // namespace

bool ConnectionTable::Init(int32_t capacity) {
    TableGuard guard(table_.lock());
    retired_used_ = 0;
    retired_lost_ = 0;
    retired_count_.store(0, std::memory_order_relaxed);
    update_asked_.store(false, std::memory_order_relaxed);
    const int32_t room =
        capacity > 0 ? std::clamp(capacity / 2, kLeastRetiredRoom, kMostRetiredRoom) : 0;
    if (room != retired_room_) {
        retired_.reset();
        retired_room_ = 0;
        if (room > 0) {
            // Zeroed now, so the room is the process's memory from the start as the table's own
            // slots are: the first slice that retires entries does not make the engine grow.
            retired_.reset(new (std::nothrow) ConnectionEntry[room]());
            if (!retired_) {
                table_.Init(0);
                return false;
            }
            retired_room_ = room;
        }
    }
    if (!table_.Init(capacity)) {
        retired_.reset();
        retired_room_ = 0;
        return false;
    }
    return true;
}

int32_t ConnectionTable::capacity() const {
    TableGuard guard(table_.lock());
    return table_.capacity();
}

bool ConnectionTable::WaitRetiredBelow(int32_t count, std::chrono::milliseconds timeout) {
    std::unique_lock<TableLock> guard(table_.lock());
    return retired_taken_.wait_for(guard, timeout, [&] { return retired_used_ < count; });
}

void ConnectionTable::Retire(const ConnectionEntry& entry) {
    if (retired_used_ >= retired_room_) {
        ++retired_lost_;
        return;
    }
    retired_[retired_used_++] = entry;
    retired_count_.store(retired_used_, std::memory_order_relaxed);
}

int32_t ConnectionTable::Locked::Insert(const ConnectionKey& key) {
    const bool fresh = table_.OldestIsFresh();
    const int32_t s = table_.TakeOldest(key);
    if (s == Table::kNone) return s;
    ConnectionEntry& e = table_.slot(s);
    if (!fresh && CountsInSlice(e)) owner_.Retire(e);
    const int32_t prev = e.prev;
    const int32_t next = e.next;
    std::memset(static_cast<void*>(&e), 0, sizeof e);
    std::memcpy(static_cast<void*>(&e), &key, sizeof key);
    e.type = key.kind;
    e.prev = prev;
    e.next = next;
    return s;
}

ConnectionTable::FindResult ConnectionTable::Locked::FindOrInsert(const ConnectionKey& key,
                                                                  bool start_afresh) {
    if (!start_afresh) {
        const int32_t s = Find(key);
        if (s != Table::kNone) {
            table_.Touch(s);
            return {s, false};
        }
    }
    const int32_t s = Insert(key);
    return {s, s != Table::kNone};
}

}  // namespace engine
