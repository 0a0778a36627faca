// Fuzzes the capture block walker: a block comes straight from the device, a transport library or
// a recording file, and every record it hands out must lie inside the block.
//
// Input: one byte choosing how records with unfetched data are treated (0 handed out, 1 Ethernet,
// 2 Token Ring, 3 FDDI, modulo 4), then the block as a read returned it.

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "include/capture/block_walker.h"
#include "include/capture/link_header.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

std::optional<capture::Medium> MediumOf(std::uint8_t selector) {
    switch (selector % 4) {
        case 1: return capture::Medium::Ethernet;
        case 2: return capture::Medium::TokenRing;
        case 3: return capture::Medium::Fddi;
        default: return std::nullopt;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::optional<capture::Medium> medium = MediumOf(data[0]);
    // A heap copy of exactly the block's size: a read past its end is a sanitizer report.
    std::vector<std::uint8_t> block(data + 1, data + size);
    capture::BlockWalker walker(block, medium);
    volatile std::uint64_t sink = walker.Sequence();

    std::size_t next_free = capture::kSequenceSize;
    while (std::optional<capture::CaptureRecord> record = walker.Next()) {
        const auto bytes = record->Bytes();
        const auto offset = static_cast<std::size_t>(bytes.data() - block.data());
        Check(offset >= next_free);
        Check(bytes.size() >= capture::kRecordOverhead && bytes.size() <= capture::kMaxRecordLength);
        Check(bytes.size() == record->RecordLength());
        Check(offset + bytes.size() < block.size());
        next_free = offset + bytes.size();
        if (medium) Check(!capture::HasUnfetchedData(*record, *medium));

        sink = sink + record->Timestamp() + record->FrameLength();
        for (const std::uint8_t byte : bytes) sink = sink + byte;
        for (const capture::Medium m : {capture::Medium::Ethernet, capture::Medium::TokenRing, capture::Medium::Fddi}) {
            const std::optional<std::size_t> header = capture::LinkHeaderLength(m, record->Captured());
            if (header) Check(*header <= record->Captured().size());
        }
    }
    Check(walker.end() != capture::BlockWalker::End::kNotYet);
    Check(!walker.Next());
    return 0;
}
