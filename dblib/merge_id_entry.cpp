#include "dblib/merge_id_entry.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "dblib/identity_entries.h"
#include "dblib/merge_index.h"

namespace dblib {
namespace {

uint32_t GetU32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

void PutU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

constexpr size_t kNameSize = 40;
constexpr size_t kIpOffset = 40;
constexpr size_t kMacOffset = 44;
constexpr size_t kMacSize = 6;
constexpr size_t kIpxOffset = 50;
constexpr size_t kLastUserOffset = 54;
constexpr size_t kSourceOffset = 58;

bool AllZero(const uint8_t* p, size_t n) {
    return std::all_of(p, p + n, [](uint8_t b) { return b == 0; });
}

void FillU32(std::span<uint8_t> stored, std::span<const uint8_t> incoming, size_t offset) {
    if (GetU32(stored.data() + offset) == 0) {
        PutU32(stored.data() + offset, GetU32(incoming.data() + offset));
    }
}

}  // namespace

MergeIDOutcome MergeIDEntryByRule(int table, uint32_t source_id, std::span<const uint8_t> entry,
                                  const MergeIDEntrySteps& steps) {
    std::array<uint8_t, kMaxIDEntrySize> incoming{};
    const size_t size = std::min(entry.size(), incoming.size());
    std::copy_n(entry.begin(), size, incoming.begin());
    const std::span<const uint8_t> in(incoming.data(), size);
    const bool machine = table == kMachineTable && size >= kMachineIDEntrySize;
    if (machine) {
        PutU32(incoming.data() + kLastUserOffset,
               MergeMap(kUserTable).Map(GetU32(incoming.data() + kLastUserOffset)));
    }

    uint32_t id = MergeIndexOf(table).Find(in);
    MergeIDOutcome outcome = MergeIDOutcome::kKept;
    if (id == 0) {
        id = steps.highest_id + 1;
        outcome = steps.write(id, in) ? MergeIDOutcome::kAdded : MergeIDOutcome::kAddFailed;
    } else if (machine) {
        std::array<uint8_t, kMaxIDEntrySize> stored{};
        bool ok = steps.read(id, stored);
        if (ok) {
            steps.complete_machine(std::span(stored.data(), size), in);
            ok = steps.write(id, std::span<const uint8_t>(stored.data(), size));
        }
        outcome = ok ? MergeIDOutcome::kCompleted : MergeIDOutcome::kCompleteFailed;
    }
    MergeMap(table).Put(source_id, id);
    return outcome;
}

void CompleteMachineEntry(std::span<uint8_t> stored, std::span<const uint8_t> incoming) {
    if (stored.size() < kMachineIDEntrySize || incoming.size() < kMachineIDEntrySize) return;
    if (stored[0] == 0) {
        std::memcpy(stored.data(), incoming.data(), kNameSize);
    }
    FillU32(stored, incoming, kIpOffset);
    if (AllZero(stored.data() + kMacOffset, kMacSize)) {
        std::memcpy(stored.data() + kMacOffset, incoming.data() + kMacOffset, kMacSize);
    }
    FillU32(stored, incoming, kIpxOffset);
    FillU32(stored, incoming, kLastUserOffset);
    FillU32(stored, incoming, kSourceOffset);
}

}  // namespace dblib
