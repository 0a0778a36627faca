#pragma once
// The rule every database class follows in MergeIDEntry (table, source id, entry): each class
// calls MergeIDEntryByRule with its own read, write and completion steps.
//   1. The table's merge index finds the destination entry matching the source entry.
//   2. None found: the entry is new and is written under the table's highest id + 1, a machine's
//      last user first rewritten through the user map. It is not added to the index.
//   3. A machine found: the stored entry is read, the class fills its empty fields from the
//      incoming entry (whose last user is already rewritten), and it is written back. Found sites
//      and users stay as they are.
//   4. The pair source id -> destination id goes into the table's map, also when writing failed.

#include <cstdint>
#include <functional>
#include <span>

namespace dblib {

struct MergeIDEntrySteps {
    // The table's highest id before the entry is merged.
    uint32_t highest_id = 0;
    // Reads the stored entry `id` into `out` (kMaxIDEntrySize bytes).
    std::function<bool(uint32_t id, std::span<uint8_t> out)> read;
    // Writes `entry` under `id`.
    std::function<bool(uint32_t id, std::span<const uint8_t> entry)> write;
    // Fills the empty fields of the stored machine entry `stored` from `incoming`.
    std::function<void(std::span<uint8_t> stored, std::span<const uint8_t> incoming)>
        complete_machine;
};

enum class MergeIDOutcome {
    kKept,            // a site or user found: nothing written
    kAdded,           // a new entry written
    kAddFailed,       // writing the new entry failed
    kCompleted,       // a machine found and written back
    kCompleteFailed,  // reading or writing the found machine failed
};

// Merges `entry` (the source's entry `source_id` of `table`) by the rule above.
MergeIDOutcome MergeIDEntryByRule(int table, uint32_t source_id, std::span<const uint8_t> entry,
                                  const MergeIDEntrySteps& steps);

// Whether the outcome counts as success: the result of MergeIDEntry.
inline bool Succeeded(MergeIDOutcome outcome) {
    return outcome == MergeIDOutcome::kKept || outcome == MergeIDOutcome::kAdded ||
           outcome == MergeIDOutcome::kCompleted;
}

// Fills the empty fields of a stored machine entry from an incoming one, as the legacy files do:
// name (empty text), IP address (0), MAC address (all zero), IPX network (0), last user (0) and
// Source (0). Both are 62-byte machine entries.
void CompleteMachineEntry(std::span<uint8_t> stored, std::span<const uint8_t> incoming);

}  // namespace dblib
