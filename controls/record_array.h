#pragma once
// The chart's row store: a growable array of fixed-size records (RecordArray) whose records of
// more than 4 bytes live in a pool of fixed-size cells (CellPool). Both are referred to by
// handles from one table of headers; each header starts with its magic text ("MC10", "MOM1"),
// which every operation checks, so a stale handle, a made-up one or a handle of the other kind
// is refused and never followed. Results: 0 done, non-zero refused (a refused operation changes
// nothing), except where a count is answered.
//
// The cells live in one contiguous buffer instead of blocks of at most 64 KB; CellsPerBlock is
// still worked out and reported. Counts are 32-bit throughout: a 16-bit count would wrap for a
// strip-mode store of more than 65535 rows.

#include <cstdint>

namespace controls {

using StoreHandle = std::uint32_t;  // 0 names nothing

constexpr int kRecordArraySortedKeys = 1;
constexpr int kRecordArrayInOrder = 2;
constexpr std::uint32_t kRecordArraySlotStep = 256;

// Result codes of the array operations.
constexpr int kStoreDone = 0;
constexpr int kStoreRefused = 1;
constexpr int kStoreKeyAbsent = 3;

int RecordArrayCreate(int kind, std::uint32_t record_size, std::uint32_t limit, std::uint32_t pool_growth,
                      StoreHandle* out);
int RecordArrayDestroy(StoreHandle handle);
int RecordArrayAppend(StoreHandle handle, const void* record, std::uint32_t* out_position);
int RecordArrayInsert(StoreHandle handle, const void* record, std::uint32_t position);
int RecordArrayDelete(StoreHandle handle, std::uint32_t position);
int RecordArrayClear(StoreHandle handle);
// Records held; 0 for a refused handle.
std::uint32_t RecordArrayCount(StoreHandle handle);
int RecordArrayGet(StoreHandle handle, void* buffer, std::uint32_t position);
int RecordArraySet(StoreHandle handle, const void* record, std::uint32_t position);
// Raises the limit; a lower one is refused.
int RecordArraySetLimit(StoreHandle handle, std::uint32_t limit);
int RecordArrayMove(StoreHandle handle, std::uint32_t from, std::uint32_t to);
// Kind 1: 0 with the key's position, or kStoreKeyAbsent.
int RecordArrayFind(StoreHandle handle, std::uint32_t key, std::uint32_t* out_position);

// What an array holds, for tests and diagnostics; false for a refused handle.
struct RecordArrayInfo {
    bool indirect = false;
    StoreHandle pool = 0;
    int kind = 0;
    std::uint32_t count = 0;
    std::uint32_t limit = 0;
    std::uint32_t record_size = 0;
    std::uint32_t slots = 0;
};
bool RecordArrayDescribe(StoreHandle handle, RecordArrayInfo* info);
// The slot of position i: the record itself (size up to 4) or its cell number.
bool RecordArraySlot(StoreHandle handle, std::uint32_t position, std::uint32_t* slot);

// ---- Cell pool ----
constexpr int kCellPoolFlagRequired = 2;

// 0 when refused (cell size 0, or the flags lack 2).
StoreHandle CellPoolCreate(int flags, std::uint32_t cell_size, std::uint32_t unused_count, std::uint32_t growth);
// 0 when done, else the handle.
StoreHandle CellPoolDestroy(StoreHandle pool);
// Non-zero when done.
int CellPoolAlloc(StoreHandle pool, const void* data, std::uint32_t size, std::uint32_t* out_cell);
int CellPoolFree(std::uint32_t cell, StoreHandle pool);
int CellPoolRead(StoreHandle pool, void* buffer, std::uint32_t size, std::uint32_t cell);
int CellPoolWrite(StoreHandle pool, const void* buffer, std::uint32_t size, std::uint32_t cell);

struct CellPoolInfo {
    std::uint32_t in_use = 0;
    std::uint32_t cell_size = 0;
    std::uint32_t grow_by = 0;
    std::uint32_t capacity = 0;
    std::uint32_t cells_per_block = 0;
};
bool CellPoolDescribe(StoreHandle pool, CellPoolInfo* info);

// Headers alive in the table (arrays and pools), for leak checks in tests.
std::size_t LiveStoreHeaders();

}  // namespace controls
