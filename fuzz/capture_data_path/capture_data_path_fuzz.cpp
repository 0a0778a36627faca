// Fuzzes the capture driver's receive path: every frame on the wire reaches the capture filter and
// the record store, and every block handed to a read must walk cleanly and hold only bytes of the
// frames indicated.
//
// Input: a settings byte (bits 0-1 the medium: 0 Ethernet, 1 Token Ring, 2 FDDI; bit 2 `IPX`;
// bit 3 `AppleTalk`; bit 4 `HttpOnly`; bit 5 `MultiCPU` 2; bits 6-7 `DiagnosticMode`), the
// look-ahead length (u16, little-endian), then one frame with its link header. The frame is
// indicated three times in one burst.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "drivers/nt/capture_data_path.h"
#include "include/capture/block_walker.h"
#include "include/capture/link_header.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

// Answers every transfer at once from the frame being indicated; sends nothing.
class FrameAdapter : public driver::AdapterPort {
public:
    explicit FrameAdapter(std::span<const std::uint8_t> data) : data_(data) {}

    driver::NdisStatus TransferData(driver::ReceiveContext, std::uint32_t offset,
                                    std::span<std::uint8_t> buffer, driver::Packet*,
                                    std::uint32_t& bytes_transferred) override {
        const auto rest = data_.subspan(std::min<std::size_t>(offset, data_.size()));
        const std::size_t count = std::min(buffer.size(), rest.size());
        if (count != 0) std::memcpy(buffer.data(), rest.data(), count);
        bytes_transferred = static_cast<std::uint32_t>(count);
        return driver::kNdisStatusSuccess;
    }

    driver::NdisStatus Send(std::span<const std::uint8_t>, driver::Packet*) override {
        return driver::kNdisStatusFailure;
    }

private:
    std::span<const std::uint8_t> data_;
};

constexpr capture::Medium kMedia[] = {capture::Medium::Ethernet, capture::Medium::TokenRing,
                                      capture::Medium::Fddi, capture::Medium::Ethernet};

void CheckBlock(std::span<const std::uint8_t> delivered, capture::Medium medium,
                std::span<const std::uint8_t> frame, std::size_t header_size) {
    Check(delivered.size() >= capture::kEmptyBlockSize && delivered.size() <= capture::kMaxBlockSize);
    std::vector<std::uint8_t> block(delivered.begin(), delivered.end());
    capture::BlockWalker walker(block, medium);
    Check(walker.Sequence() >= 1);
    while (auto record = walker.Next()) {
        Check(record->FrameLength() == static_cast<std::uint16_t>(frame.size()));
        const auto captured = record->Captured();
        Check(captured.size() >= header_size && captured.size() <= frame.size());
        Check(std::equal(captured.begin(), captured.begin() + header_size, frame.begin()));
        // The data is the frame's, or starts zeroed where its transfer could not be made.
        const auto data = captured.subspan(header_size);
        const bool unfetched = std::all_of(data.begin(), data.begin() + std::min<std::size_t>(data.size(), 4),
                                           [](std::uint8_t b) { return b == 0; });
        Check(unfetched || std::equal(data.begin(), data.end(), frame.begin() + header_size));
    }
    Check(walker.end() == capture::BlockWalker::End::kEndMark);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    driver::DriverSettings settings;
    settings.medium = kMedia[data[0] & 0x03];
    settings.ipx = (data[0] >> 2) & 1;
    settings.apple_talk = (data[0] >> 3) & 1;
    settings.http_only = (data[0] >> 4) & 1;
    settings.multi_cpu = (data[0] & 0x20) != 0 ? 2 : 1;
    settings.diagnostic_mode = data[0] >> 6;
    const std::size_t lookahead_size = data[1] | (data[2] << 8);
    // A heap copy of exactly the frame: a read past its end is a sanitizer report.
    const std::vector<std::uint8_t> frame(data + 3, data + size);
    const auto header_size = capture::LinkHeaderLength(settings.medium, frame);
    if (!header_size) return 0;
    const std::span<const std::uint8_t> all(frame);
    const auto after_header = all.subspan(*header_size);
    const auto lookahead = after_header.first(std::min(lookahead_size, after_header.size()));

    FrameAdapter adapter(after_header);
    driver::CaptureDataPath path(settings, {0xC0A80100, 0xFFFFFF00}, 1514, adapter);
    Check(path.DriverCreate() == capture::kStatusSuccess);
    int delivered = 0;
    auto on_block = [&](capture::DeviceStatus status, std::span<const std::uint8_t> block) {
        Check(status == capture::kStatusSuccess);
        if (!block.empty()) {
            CheckBlock(block, settings.medium, frame, *header_size);
            ++delivered;
        }
    };
    path.DriverRead(capture::kReadSizeSet1, on_block);
    if (settings.multi_cpu >= 2) path.DriverRead(capture::kReadSizeSet2, on_block);
    for (int i = 0; i < 3; ++i) {
        path.ProtocolReceive(nullptr, all.first(*header_size), lookahead,
                             static_cast<std::uint32_t>(after_header.size()));
    }
    path.ProtocolReceiveComplete();
    Check(delivered == (settings.multi_cpu >= 2 ? 2 : 1));
    path.DriverCleanup();
    path.DriverClose();
    return 0;
}
