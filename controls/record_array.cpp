#include "controls/record_array.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <vector>

namespace controls {
namespace {

// Every header starts with its four-character magic; the table hands out handles to headers
// and never reuses a number, so a handle of a destroyed header names nothing.
struct Header {
    char magic[4];
    virtual ~Header() = default;
};

constexpr char kArrayMagic[4] = {'M', 'C', '1', '0'};
constexpr char kPoolMagic[4] = {'M', 'O', 'M', '1'};
constexpr std::uint32_t kMaxInUse = 0x7FFFFFFF;

struct PoolHeader : Header {
    std::vector<std::uint8_t> cells;  // Capacity × CellSize bytes
    std::vector<std::uint8_t> map;    // one byte per cell: 1 in use
    // The free cells, so that an allocation does not search the map: every cell from
    // `untouched` on has never been taken, and the cells freed below it are kept in a heap
    // whose top is the lowest. An allocation takes the lowest free cell, as a search of the map
    // from cell 0 would. The heap has room reserved for every cell, so a free never allocates.
    std::vector<std::uint32_t> freed;
    std::uint32_t untouched = 0;
    std::uint32_t in_use = 0;
    std::uint32_t cell_size = 0;
    std::uint32_t grow_by = 0;
    std::uint32_t capacity = 0;
    std::uint32_t cells_per_block = 0;
};

struct ArrayHeader : Header {
    bool indirect = false;
    StoreHandle pool = 0;
    int kind = 0;
    std::uint32_t count = 0;
    std::uint32_t limit = 0;
    std::uint32_t record_size = 0;
    std::vector<std::uint32_t> index;  // size() is Slots
};

std::map<StoreHandle, std::unique_ptr<Header>>& Table() {
    static std::map<StoreHandle, std::unique_ptr<Header>> table;
    return table;
}
StoreHandle next_handle = 0x4D430001;

StoreHandle Add(std::unique_ptr<Header> header) {
    StoreHandle h = next_handle++;
    if (h == 0) h = next_handle++;
    Table()[h] = std::move(header);
    return h;
}

template <typename T>
T* Find(StoreHandle handle, const char (&magic)[4]) {
    if (handle == 0) return nullptr;
    auto it = Table().find(handle);
    if (it == Table().end()) return nullptr;
    if (std::memcmp(it->second->magic, magic, 4) != 0) return nullptr;
    return static_cast<T*>(it->second.get());
}

ArrayHeader* FindArray(StoreHandle h) { return Find<ArrayHeader>(h, kArrayMagic); }
PoolHeader* FindPool(StoreHandle h) { return Find<PoolHeader>(h, kPoolMagic); }

std::uint8_t* CellAt(PoolHeader& p, std::uint32_t cell) {
    return p.cells.data() + static_cast<std::size_t>(cell) * p.cell_size;
}

bool GrowPool(PoolHeader& p) {
    const std::uint64_t grown = static_cast<std::uint64_t>(p.capacity) + p.grow_by;
    if (grown > kMaxInUse) return false;
    try {
        p.cells.resize(static_cast<std::size_t>(grown) * p.cell_size, 0);
        p.map.resize(static_cast<std::size_t>(grown), 0);
        if (p.freed.capacity() < grown) p.freed.reserve(std::max<std::size_t>(grown, 2 * p.freed.capacity()));
    } catch (const std::bad_alloc&) {
        p.cells.resize(static_cast<std::size_t>(p.capacity) * p.cell_size);
        p.map.resize(p.capacity);
        return false;
    }
    p.capacity = static_cast<std::uint32_t>(grown);
    return true;
}

// Makes room for one more index slot when the index is full; false when it cannot.
bool EnsureSlot(ArrayHeader& a) {
    if (a.count < a.index.size()) return true;
    const std::size_t slots = (a.index.size() / kRecordArraySlotStep + 1) * kRecordArraySlotStep;
    try {
        a.index.resize(slots, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// Stores a record: into a new cell (indirect) or as the slot value itself.
bool MakeSlot(ArrayHeader& a, const void* record, std::uint32_t* slot) {
    if (a.indirect) return CellPoolAlloc(a.pool, record, a.record_size, slot) != 0;
    *slot = 0;
    std::memcpy(slot, record, a.record_size);
    return true;
}

}  // namespace

int RecordArrayCreate(int kind, std::uint32_t record_size, std::uint32_t limit, std::uint32_t pool_growth,
                      StoreHandle* out) {
    if (out == nullptr || record_size == 0 || limit == 0xFFFFFFFFu) return kStoreRefused;
    if (kind != kRecordArraySortedKeys && kind != kRecordArrayInOrder) return kStoreRefused;
    if (kind == kRecordArraySortedKeys && record_size != 4) return kStoreRefused;
    auto a = std::make_unique<ArrayHeader>();
    std::memcpy(a->magic, kArrayMagic, 4);
    if (record_size > 4) {
        a->indirect = true;
        a->pool = CellPoolCreate(kCellPoolFlagRequired, record_size, 0, pool_growth);
        if (a->pool == 0) return kStoreRefused;
    }
    a->kind = kind;
    a->limit = limit;
    a->record_size = record_size;
    try {
        a->index.assign(kRecordArraySlotStep, 0);
    } catch (const std::bad_alloc&) {
        if (a->pool != 0) CellPoolDestroy(a->pool);
        return kStoreRefused;
    }
    *out = Add(std::move(a));
    return kStoreDone;
}

int RecordArrayDestroy(StoreHandle handle) {
    ArrayHeader* a = FindArray(handle);
    if (a == nullptr) return kStoreRefused;
    if (a->pool != 0) CellPoolDestroy(a->pool);
    Table().erase(handle);
    return kStoreDone;
}

int RecordArrayAppend(StoreHandle handle, const void* record, std::uint32_t* out_position) {
    ArrayHeader* a = FindArray(handle);
    if (a == nullptr || record == nullptr || a->count >= a->limit) return kStoreRefused;
    if (!EnsureSlot(*a)) return kStoreRefused;
    std::uint32_t slot = 0;
    if (!MakeSlot(*a, record, &slot)) return kStoreRefused;
    std::uint32_t position = a->count;
    if (a->kind == kRecordArraySortedKeys) {
        // After every key that is not greater than the new one.
        position = static_cast<std::uint32_t>(
            std::upper_bound(a->index.begin(), a->index.begin() + a->count, slot) - a->index.begin());
        std::copy_backward(a->index.begin() + position, a->index.begin() + a->count,
                           a->index.begin() + a->count + 1);
    }
    a->index[position] = slot;
    ++a->count;
    if (out_position != nullptr) *out_position = position;
    return kStoreDone;
}

int RecordArrayInsert(StoreHandle handle, const void* record, std::uint32_t position) {
    ArrayHeader* a = FindArray(handle);
    if (a == nullptr || record == nullptr || a->count >= a->limit || position > a->count) return kStoreRefused;
    if (!EnsureSlot(*a)) return kStoreRefused;
    std::uint32_t slot = 0;
    if (!MakeSlot(*a, record, &slot)) return kStoreRefused;
    std::copy_backward(a->index.begin() + position, a->index.begin() + a->count, a->index.begin() + a->count + 1);
    a->index[position] = slot;
    ++a->count;
    return kStoreDone;
}

int RecordArrayDelete(StoreHandle handle, std::uint32_t position) {
    ArrayHeader* a = FindArray(handle);
    if (a == nullptr || position >= a->count) return kStoreRefused;
    if (a->indirect) CellPoolFree(a->index[position], a->pool);
    std::copy(a->index.begin() + position + 1, a->index.begin() + a->count, a->index.begin() + position);
    --a->count;
    a->index[a->count] = 0;
    return kStoreDone;
}

int RecordArrayClear(StoreHandle handle) {
    ArrayHeader* a = FindArray(handle);
    if (a == nullptr) return kStoreRefused;
    for (std::uint32_t i = 0; i < a->count; ++i) {
        if (a->indirect) CellPoolFree(a->index[i], a->pool);
        a->index[i] = 0;
    }
    a->count = 0;
    return kStoreDone;
}

std::uint32_t RecordArrayCount(StoreHandle handle) {
    const ArrayHeader* a = FindArray(handle);
    return a != nullptr ? a->count : 0;
}

int RecordArrayGet(StoreHandle handle, void* buffer, std::uint32_t position) {
    ArrayHeader* a = FindArray(handle);
    if (a == nullptr || buffer == nullptr || position >= a->count) return kStoreRefused;
    if (a->indirect) return CellPoolRead(a->pool, buffer, a->record_size, a->index[position]) != 0 ? kStoreDone
                                                                                                   : kStoreRefused;
    std::memcpy(buffer, &a->index[position], a->record_size);
    return kStoreDone;
}

int RecordArraySet(StoreHandle handle, const void* record, std::uint32_t position) {
    ArrayHeader* a = FindArray(handle);
    if (a == nullptr || record == nullptr || position >= a->count) return kStoreRefused;
    if (a->indirect) return CellPoolWrite(a->pool, record, a->record_size, a->index[position]) != 0 ? kStoreDone
                                                                                                    : kStoreRefused;
    std::uint32_t slot = 0;
    std::memcpy(&slot, record, a->record_size);
    a->index[position] = slot;
    return kStoreDone;
}

int RecordArraySetLimit(StoreHandle handle, std::uint32_t limit) {
    ArrayHeader* a = FindArray(handle);
    if (a == nullptr || limit < a->limit) return kStoreRefused;
    a->limit = limit;
    return kStoreDone;
}

int RecordArrayMove(StoreHandle handle, std::uint32_t from, std::uint32_t to) {
    ArrayHeader* a = FindArray(handle);
    if (a == nullptr || from >= a->count || to >= a->count) return kStoreRefused;
    const std::uint32_t slot = a->index[from];
    if (from < to) {
        std::copy(a->index.begin() + from + 1, a->index.begin() + to + 1, a->index.begin() + from);
    } else {
        std::copy_backward(a->index.begin() + to, a->index.begin() + from, a->index.begin() + from + 1);
    }
    a->index[to] = slot;
    return kStoreDone;
}

int RecordArrayFind(StoreHandle handle, std::uint32_t key, std::uint32_t* out_position) {
    ArrayHeader* a = FindArray(handle);
    if (a == nullptr || a->kind != kRecordArraySortedKeys) return kStoreRefused;
    auto end = a->index.begin() + a->count;
    auto it = std::lower_bound(a->index.begin(), end, key);
    if (it == end || *it != key) return kStoreKeyAbsent;
    if (out_position != nullptr) *out_position = static_cast<std::uint32_t>(it - a->index.begin());
    return kStoreDone;
}

bool RecordArrayDescribe(StoreHandle handle, RecordArrayInfo* info) {
    const ArrayHeader* a = FindArray(handle);
    if (a == nullptr || info == nullptr) return false;
    info->indirect = a->indirect;
    info->pool = a->pool;
    info->kind = a->kind;
    info->count = a->count;
    info->limit = a->limit;
    info->record_size = a->record_size;
    info->slots = static_cast<std::uint32_t>(a->index.size());
    return true;
}

bool RecordArraySlot(StoreHandle handle, std::uint32_t position, std::uint32_t* slot) {
    const ArrayHeader* a = FindArray(handle);
    if (a == nullptr || slot == nullptr || position >= a->count) return false;
    *slot = a->index[position];
    return true;
}

StoreHandle CellPoolCreate(int flags, std::uint32_t cell_size, std::uint32_t /*unused_count*/, std::uint32_t growth) {
    if (cell_size == 0 || (flags & kCellPoolFlagRequired) == 0) return 0;
    auto p = std::make_unique<PoolHeader>();
    std::memcpy(p->magic, kPoolMagic, 4);
    p->cell_size = cell_size;
    p->cells_per_block = std::max<std::uint32_t>(65535 / cell_size, 1);
    const std::uint32_t first = std::min(growth, p->cells_per_block);
    p->grow_by = std::min(std::max<std::uint32_t>(growth, 8), p->cells_per_block);
    try {
        p->cells.assign(static_cast<std::size_t>(first) * cell_size, 0);
        p->map.assign(first, 0);
        p->freed.reserve(first);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    p->capacity = first;
    return Add(std::move(p));
}

StoreHandle CellPoolDestroy(StoreHandle pool) {
    if (FindPool(pool) == nullptr) return pool;
    Table().erase(pool);
    return 0;
}

int CellPoolAlloc(StoreHandle pool, const void* data, std::uint32_t size, std::uint32_t* out_cell) {
    PoolHeader* p = FindPool(pool);
    if (p == nullptr || data == nullptr || out_cell == nullptr || size != p->cell_size || p->in_use >= kMaxInUse)
        return 0;
    if (p->in_use >= p->capacity && !GrowPool(*p)) return 0;
    // The lowest free cell, so a freed cell is reused before the pool's end.
    std::uint32_t cell;
    if (!p->freed.empty()) {
        std::pop_heap(p->freed.begin(), p->freed.end(), std::greater<>());
        cell = p->freed.back();
        p->freed.pop_back();
    } else if (p->untouched < p->capacity) {
        cell = p->untouched++;
    } else {
        return 0;
    }
    p->map[cell] = 1;
    std::memcpy(CellAt(*p, cell), data, size);
    ++p->in_use;
    *out_cell = cell;
    return 1;
}

int CellPoolFree(std::uint32_t cell, StoreHandle pool) {
    PoolHeader* p = FindPool(pool);
    if (p == nullptr || cell >= p->capacity || p->map[cell] == 0) return 0;
    p->map[cell] = 0;
    p->freed.push_back(cell);
    std::push_heap(p->freed.begin(), p->freed.end(), std::greater<>());
    --p->in_use;
    return 1;
}

int CellPoolRead(StoreHandle pool, void* buffer, std::uint32_t size, std::uint32_t cell) {
    PoolHeader* p = FindPool(pool);
    if (p == nullptr || buffer == nullptr || size != p->cell_size || cell >= p->capacity || p->map[cell] == 0)
        return 0;
    std::memcpy(buffer, CellAt(*p, cell), size);
    return 1;
}

int CellPoolWrite(StoreHandle pool, const void* buffer, std::uint32_t size, std::uint32_t cell) {
    PoolHeader* p = FindPool(pool);
    if (p == nullptr || buffer == nullptr || size != p->cell_size || cell >= p->capacity || p->map[cell] == 0)
        return 0;
    std::memcpy(CellAt(*p, cell), buffer, size);
    return 1;
}

bool CellPoolDescribe(StoreHandle pool, CellPoolInfo* info) {
    const PoolHeader* p = FindPool(pool);
    if (p == nullptr || info == nullptr) return false;
    info->in_use = p->in_use;
    info->cell_size = p->cell_size;
    info->grow_by = p->grow_by;
    info->capacity = p->capacity;
    info->cells_per_block = p->cells_per_block;
    return true;
}

std::size_t LiveStoreHeaders() { return Table().size(); }

}  // namespace controls
