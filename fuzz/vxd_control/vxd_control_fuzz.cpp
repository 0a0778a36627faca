// Fuzzes the capture VxD stand-in as the transport library drives it: its control codes with any
// input, the shared send ring and adapter record with any contents, frames arriving between the
// calls, and reads that take them out of the receive store. A read never writes past the buffer
// it was given, and every block it returns walks cleanly.
//
// Input: steps, each an op byte and its bytes (words little-endian; a "handle" byte picks one of
// the ring, the receive area, the adapter record, the event, 0 or a handle nobody holds):
//   0 set send ring     flag, handle, u16 size         1 set receive area  flag, handle, u16 size
//   2 open adapter      handle, then up to 110 bytes of the adapter record (its name among them)
//   3 close adapter     the adapter handle (a byte)     4 send               u16 offset, u8 n, n
//                                                                            bytes into the ring
//   5 read              u32 context, u16 size           6 other code         code, n, n input bytes
//   7 a frame arrives   u16 length and the frame (at most 1514 bytes)
// Adapter instance "0002" is an interface; others name none.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "fuzz/support/byte_reader.h"
#include "fuzz/support/scratch_folder.h"
#include "include/capture/block_walker.h"
#include "include/capture/little_endian.h"
#include "platform/net/interfaces.h"
#include "platform/runtime/event.h"
#include "platform/vxd/vxd_device.h"
#include "platform/vxd/vxd_handles.h"
#include "platform/vxd/vxd_interface.h"

namespace {

using fuzz_support::Check;
using fuzz_support::Reader;

namespace vxd = platform::vxd;
using Bytes = std::vector<std::uint8_t>;

// An adapter whose frames the input delivers; it sends nothing anywhere.
struct Sinks {
    std::mutex lock;
    platform::capture::FrameSink* sink = nullptr;
};

class InputAdapter final : public platform::capture::Adapter {
public:
    explicit InputAdapter(std::shared_ptr<Sinks> sinks) : sinks_(std::move(sinks)) {}
    ~InputAdapter() override { Close(); }
    platform::capture::AdapterFailure Create() override { return platform::capture::AdapterFailure::kNone; }
    platform::capture::AdapterFailure Open(capture::Medium) override { return platform::capture::AdapterFailure::kNone; }
    std::string FailureText() const override { return {}; }
    std::uint32_t LargestFrameSize() const override { return 1514; }
    std::optional<capture::HardwareAddress> HardwareAddress() const override { return std::nullopt; }
    void Start(platform::capture::FrameSink& sink) override {
        std::lock_guard hold(sinks_->lock);
        sinks_->sink = &sink;
        mine_ = &sink;
    }
    bool Send(std::span<const std::uint8_t>) override { return true; }
    void Close() override {
        std::lock_guard hold(sinks_->lock);
        if (mine_ != nullptr && sinks_->sink == mine_) sinks_->sink = nullptr;
        mine_ = nullptr;
    }

private:
    std::shared_ptr<Sinks> sinks_;
    platform::capture::FrameSink* mine_ = nullptr;
};

// The process's machine root (no registry: no offline adapter), removed when it ends, and its one
// interface, made once.
void SetUpProcess() {
    static const bool done = [] {
        ::setenv("VANTREL_ROOT", fuzz_support::ScratchFolder("vtl-fuzz-vxd.").c_str(), 1);
        platform::net::Interface eth;
        eth.index = 2;
        eth.name = "eth0";
        eth.up = true;
        eth.addresses = {{0x0101A8C0u, 0x00FFFFFFu}};
        static platform::net::ScopedInterfaceList interfaces({eth});
        return true;
    }();
    (void)done;
}

Bytes Words(std::initializer_list<std::uint32_t> words) {
    Bytes out;
    for (std::uint32_t w : words) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(w >> (8 * i)));
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SetUpProcess();
    auto sinks = std::make_shared<Sinks>();
    vxd::ScopedVxdAdapters adapters(
        [sinks](const vxd::VxdAdapterChoice&) { return std::make_unique<InputAdapter>(sinks); });

    // What the library shares with the VxD, aligned as it allocates them.
    std::vector<std::uint32_t> ring_words(vxd::kSendRingSize / 4, 0);
    std::vector<std::uint32_t> area_words(vxd::kReceiveAreaSize / 4, 0);
    std::vector<std::uint32_t> record_words((vxd::kAdapterRecordSize + 3) / 4, 0);
    const std::span<std::uint8_t> ring(reinterpret_cast<std::uint8_t*>(ring_words.data()), vxd::kSendRingSize);
    const std::span<std::uint8_t> area(reinterpret_cast<std::uint8_t*>(area_words.data()), vxd::kReceiveAreaSize);
    const std::span<std::uint8_t> record(reinterpret_cast<std::uint8_t*>(record_words.data()), vxd::kAdapterRecordSize);
    capture::StoreLe32(ring.data(), vxd::kRingCapacity);
    platform::runtime::Event event(platform::runtime::ResetMode::kAuto);
    const std::uint32_t handles[6] = {vxd::RegisterArea(ring), vxd::RegisterArea(area), vxd::RegisterArea(record),
                                      vxd::RegisterEvent(event), 0, 0x7FFFFFF1u};
    {
        auto device = vxd::OpenVxd(vxd::kVxdDeviceName);
        Check(device != nullptr);
        Reader in{data, data + size};
        while (in.Has(1)) {
            const std::uint8_t op = in.U8() % 8;
            std::uint8_t answer[4] = {};
            switch (op) {
                case 0:
                case 1: {
                    const std::uint32_t flag = in.U8() & 1;
                    std::uint32_t handle = handles[in.U8() % 6];
                    // The library never lays its send ring over the receive area: the two are
                    // the VxD's to write, each in its own way.
                    if (op == 0 && handle == handles[1]) handle = handles[0];
                    const std::uint32_t bytes = in.U16() == 0 ? (op == 0 ? vxd::kSendRingSize : vxd::kReceiveAreaSize) : 17;
                    const Bytes words = Words({flag, handle, bytes});
                    device->Control(op == 0 ? vxd::VXD_SET_SEND_RING : vxd::VXD_SET_RECEIVE_AREA, words, answer);
                    break;
                }
                case 2: {
                    const std::uint32_t handle = handles[in.U8() % 6];
                    const auto bytes = in.Take(in.U8() % (vxd::kAdapterRecordSize + 1));
                    std::fill(record.begin(), record.end(), 0);
                    std::memcpy(record.data(), bytes.data(), bytes.size());
                    device->Control(vxd::VXD_OPEN_ADAPTER, Words({handle}), {});
                    break;
                }
                case 3:
                    device->Control(vxd::VXD_CLOSE_ADAPTER, Words({in.U8()}), {});
                    break;
                case 4: {
                    const std::size_t offset = in.U16() % vxd::kSendRingSize;
                    const auto bytes = in.Take(in.U8());
                    const std::size_t n = std::min(bytes.size(), vxd::kSendRingSize - offset);
                    std::memcpy(ring.data() + offset, bytes.data(), n);
                    device->Control(vxd::VXD_SEND, {}, {});
                    break;
                }
                case 5: {
                    const std::uint32_t context = in.U32();
                    const std::uint32_t asked = in.U16();
                    // The buffer holds the input words; the block overwrites them. A guard after
                    // it shows a write past what the read was given.
                    Bytes buffer(std::max<std::size_t>(asked, vxd::kReadInputSize) + 16, 0xA5);
                    const Bytes words = Words({context, asked});
                    std::memcpy(buffer.data(), words.data(), words.size());
                    const std::span<std::uint8_t> given(buffer.data(), buffer.size() - 16);
                    std::uint32_t returned = 0;
                    if (device->Control(vxd::VXD_READ, given, given, &returned)) {
                        Check(returned <= asked && returned <= given.size());
                        for (std::size_t i = given.size(); i < buffer.size(); ++i) Check(buffer[i] == 0xA5);
                        capture::BlockWalker walker(std::span<std::uint8_t>(buffer.data(), returned));
                        while (walker.Next()) {
                        }
                        Check(walker.end() == capture::BlockWalker::End::kEndMark);
                    }
                    break;
                }
                case 6: {
                    const std::uint32_t code = in.U8();
                    const auto bytes = in.Take(in.U8() % 16);
                    Bytes out(16, 0);
                    // Codes 1 to 6 have their own steps; the rest (and unknown codes) go as they are.
                    if (code >= 1 && code <= 6) break;
                    device->Control(code, bytes, out);
                    break;
                }
                case 7: {
                    const auto frame = in.Take(std::min<std::size_t>(in.U16(), 1514));
                    std::lock_guard hold(sinks->lock);
                    if (sinks->sink != nullptr) {
                        sinks->sink->Receive(frame, static_cast<std::uint32_t>(frame.size()));
                        sinks->sink->ReceiveComplete();
                    }
                    break;
                }
            }
        }
    }
    for (int i = 0; i < 3; ++i) vxd::ReleaseArea(handles[i]);
    vxd::ReleaseEvent(handles[3]);
    return 0;
}
