// Fuzzes the Windows 95 capture stand-in's playback of a pcap file: the machine root's
// AdapterPcapFile opened as the VxD opens an adapter, its frames turned into records of the
// receive store, and the blocks read back as the transport library reads them.
//
// Input: a byte whose bits 0-1 pick the medium the driver settings configure (0 and 3 Ethernet,
// 1 Token Ring, 2 FDDI) and whose bit 2 asks for whole frames (mode 2) rather than the capture
// filter's choice, then the file's bytes. A read never writes past what it was given, every
// block walks cleanly to its end mark, and each record's bytes begin as the next frames of the
// file do, in order.

#include <pcap/pcap.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "fuzz/support/scratch_folder.h"
#include "include/capture/block_walker.h"
#include "include/capture/capture_block.h"
#include "include/capture/little_endian.h"
#include "platform/capture/offline_adapter.h"
#include "platform/capture/offline_settings.h"
#include "platform/registry/registry.h"
#include "platform/runtime/event.h"
#include "platform/vxd/vxd_adapter.h"
#include "platform/vxd/vxd_device.h"
#include "platform/vxd/vxd_handles.h"
#include "platform/vxd/vxd_interface.h"

namespace {

namespace vxd = platform::vxd;
namespace pc = platform::capture;
using Bytes = std::vector<std::uint8_t>;

void Check(bool condition) {
    if (!condition) std::abort();
}

Bytes Words(std::initializer_list<std::uint32_t> words) {
    Bytes out;
    for (std::uint32_t w : words) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(w >> (8 * i)));
    }
    return out;
}

// The machine root of the process, removed when it ends.
const std::string& Root() {
    static const std::string& root = [] () -> const std::string& {
        const std::string& made = fuzz_support::ScratchFolder("vtl-fuzz-vxdplay.");
        ::setenv("VANTREL_ROOT", made.c_str(), 1);
        return made;
    }();
    return root;
}

void Configure(const std::string& pcap, std::uint32_t medium) {
    platform::registry::Key setup;
    Check(platform::registry::Key::Create(platform::registry::kSetupKey, &setup) ==
          platform::fs::Error::kSuccess);
    setup.SetString(pc::kAdapterPcapFileValue, pcap);
    setup.SetDword(pc::kAdapterPcapPacedValue, 0);
    setup.SetDword("TokenRing", medium == 1 ? 1 : 0);
    setup.SetDword("FDDI", medium == 2 ? 1 : 0);
}

// The captured bytes of the file's frames, as libpcap reads them.
std::vector<Bytes> FileFrames(const std::string& path) {
    std::vector<Bytes> frames;
    char error[PCAP_ERRBUF_SIZE] = {};
    pcap_t* file = pcap_open_offline(path.c_str(), error);
    if (file == nullptr) return frames;
    pcap_pkthdr* header = nullptr;
    const std::uint8_t* data = nullptr;
    while (pcap_next_ex(file, &header, &data) == 1) frames.emplace_back(data, data + header->caplen);
    pcap_close(file);
    return frames;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::string pcap = Root() + "/played.pcap";
    {
        std::ofstream out(pcap, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    }
    Configure(pcap, data[0] & 3);
    const std::uint32_t mode = (data[0] & 4) != 0 ? vxd::kModeWholeFrames : 0;

    // The default adapter of the choice (the offline one, from the registry), kept in sight so
    // that the reads can tell when its file is done.
    pc::OfflineAdapter* played = nullptr;
    vxd::ScopedVxdAdapters adapters([&played](const vxd::VxdAdapterChoice& choice) {
        std::unique_ptr<pc::Adapter> made = vxd::MakeCaptureAdapter(choice);
        played = dynamic_cast<pc::OfflineAdapter*>(made.get());
        return made;
    });

    std::vector<std::uint32_t> area_words(vxd::kReceiveAreaSize / 4, 0);
    std::vector<std::uint32_t> record_words((vxd::kAdapterRecordSize + 3) / 4, 0);
    const std::span<std::uint8_t> area(reinterpret_cast<std::uint8_t*>(area_words.data()), vxd::kReceiveAreaSize);
    const std::span<std::uint8_t> record(reinterpret_cast<std::uint8_t*>(record_words.data()), vxd::kAdapterRecordSize);
    const std::uint32_t area_handle = vxd::RegisterArea(area);
    const std::uint32_t record_handle = vxd::RegisterArea(record);
    std::vector<Bytes> records;
    {
        auto device = vxd::OpenVxd(vxd::kVxdDeviceName);
        Check(device != nullptr);
        std::uint8_t answer[4] = {};
        Check(device->Control(vxd::VXD_SET_RECEIVE_AREA, Words({1, area_handle, vxd::kReceiveAreaSize}), answer));
        capture::StoreLe32(record.data() + vxd::kRecordSelfOffset, record_handle);
        capture::StoreLe32(record.data() + vxd::kRecordModeOffset, mode);
        std::memcpy(record.data() + vxd::kRecordNameOffset, "0001", 5);
        device->Control(vxd::VXD_OPEN_ADAPTER, Words({record_handle}), {});
        const std::uint32_t status = capture::LoadLe32(record.data() + vxd::kRecordStatusOffset);
        const std::uint32_t context = capture::LoadLe32(record.data() + vxd::kRecordContextOffset);
        if (status == 0) {
            Check(played != nullptr);
            // Blocks until the file is done and a read finds nothing more; a bound that only a
            // hang reaches.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            for (bool done = false; !done;) {
                Check(std::chrono::steady_clock::now() < deadline);
                const bool finished = played->Finished();
                Bytes buffer(capture::kMaxBlockSize + 16, 0xA5);
                const Bytes words = Words({context, static_cast<std::uint32_t>(capture::kMaxBlockSize)});
                std::memcpy(buffer.data(), words.data(), words.size());
                const std::span<std::uint8_t> given(buffer.data(), capture::kMaxBlockSize);
                std::uint32_t returned = 0;
                Check(device->Control(vxd::VXD_READ, given, given, &returned));
                Check(returned <= capture::kMaxBlockSize);
                for (std::size_t i = given.size(); i < buffer.size(); ++i) Check(buffer[i] == 0xA5);
                capture::BlockWalker walker(std::span<std::uint8_t>(buffer.data(), returned));
                std::size_t walked = 0;
                while (const std::optional<capture::CaptureRecord> r = walker.Next()) {
                    const std::span<std::uint8_t> captured = r->Captured();
                    records.emplace_back(captured.begin(), captured.end());
                    ++walked;
                }
                if (returned > 0) Check(walker.end() == capture::BlockWalker::End::kEndMark);
                if (walked == 0) {
                    done = finished;
                    if (!done) std::this_thread::yield();
                }
            }
        }
        device->Control(vxd::VXD_CLOSE_ADAPTER, Words({capture::LoadLe32(record.data() + vxd::kRecordHandleOffset)}), {});
    }
    vxd::ReleaseArea(area_handle);
    vxd::ReleaseArea(record_handle);

    // Each record is the start of one of the file's frames, in the file's order.
    const std::vector<Bytes> frames = FileFrames(pcap);
    std::size_t next = 0;
    for (const Bytes& kept : records) {
        while (next < frames.size() &&
               !(kept.size() <= frames[next].size() && std::equal(kept.begin(), kept.end(), frames[next].begin()))) {
            ++next;
        }
        Check(next < frames.size());
        ++next;
    }
    return 0;
}
