#pragma once
// Reading a capture device's records the way its readers do, and the records the driver should
// make of a capture file's frames under its settings.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "drivers/nt/capture_filter.h"
#include "drivers/nt/driver_settings.h"
#include "include/capture/block_walker.h"
#include "include/capture/device_client.h"
#include "include/capture/link_header.h"
#include "tests/platform/capture/pcap_fixture.h"

namespace driver_test {

struct DeviceRecord {
    std::uint16_t frame_length = 0;
    std::vector<std::uint8_t> captured;  // link header and data
    bool operator==(const DeviceRecord&) const = default;
};

inline void PrintTo(const DeviceRecord& record, std::ostream* out) {
    *out << "{FrameLength " << record.frame_length << ", " << record.captured.size() << " bytes}";
}

// Reads blocks of `read_size` bytes until `count` records came, a read fails, or `stop` is set
// (another reader got the rest). Every block's records are taken, none skipped.
// `ahead`: with blocks asked for ahead (ReadBlock), as the engine reads; else one read at a time.
inline std::vector<DeviceRecord> ReadRecords(capture::DeviceClient& client, std::size_t count,
                                             std::uint32_t read_size = capture::kReadSizeSet1,
                                             std::atomic<std::size_t>* shared_count = nullptr, bool ahead = false) {
    std::vector<DeviceRecord> records;
    std::vector<std::uint8_t> buffer(read_size);
    auto enough = [&] { return (shared_count != nullptr ? shared_count->load() : records.size()) >= count; };
    while (!enough()) {
        const capture::IoResult read = ahead ? client.ReadBlock(buffer) : client.Read(buffer);
        if (read.status != capture::kStatusSuccess) break;
        if (read.bytes == 0) continue;
        capture::BlockWalker walker{std::span(buffer).first(read.bytes)};
        while (auto record = walker.Next()) {
            const auto captured = record->Captured();
            records.push_back({record->FrameLength(), {captured.begin(), captured.end()}});
            if (shared_count != nullptr) ++*shared_count;
        }
    }
    return records;
}

// What the driver keeps of each frame: the filter's count (or the mode's), never more than was
// captured; frames it drops are left out.
inline std::vector<DeviceRecord> ExpectedRecords(const std::vector<capture_test::PcapFrame>& frames,
                                                 const driver::DriverSettings& settings,
                                                 const driver::LocalNetwork& local = {}) {
    std::vector<DeviceRecord> records;
    for (const capture_test::PcapFrame& frame : frames) {
        const auto header = capture::LinkHeaderLength(settings.medium, frame.bytes);
        if (!header) continue;
        const std::uint32_t wire = std::max<std::uint32_t>(frame.wire, static_cast<std::uint32_t>(frame.bytes.size()));
        if (wire > 0xFFFF) continue;
        const std::uint32_t packet = wire - static_cast<std::uint32_t>(*header);
        const auto held = std::span(frame.bytes).subspan(*header);
        std::size_t count = 0;
        if (settings.diagnostic_mode == 1) {
            count = std::min<std::size_t>(held.size(), packet);
        } else if (settings.diagnostic_mode == 2) {
            count = packet;
        } else {
            const auto available = held.first(held.empty() ? 0 : held.size() - 1);
            count = std::min(driver::CaptureFilter(settings, local, std::span(frame.bytes).first(*header), available,
                                                   packet).count,
                             packet);
        }
        count = std::min(count, held.size());
        if (count == 0 || count + *header + capture::kRecordOverhead > capture::kMaxRecordLength) continue;
        records.push_back({static_cast<std::uint16_t>(wire),
                           {frame.bytes.begin(), frame.bytes.begin() + static_cast<std::ptrdiff_t>(*header + count)}});
    }
    return records;
}

}  // namespace driver_test
