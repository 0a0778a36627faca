#pragma once
// What the capture source's tests share: blocks and recording files written byte by byte from the
// layout tables, a fixture with the engine loaded from a machine root and the real capture source
// in force, and a scripted source standing where the Windows 95 transport would.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/capture/capture_recording.h"
#include "engine/capture/capture_source.h"
#include "engine/capture/capture_source_seam.h"
#include "engine/core/engine_settings.h"
#include "engine/core/host_reports.h"
#include "platform/runtime/machine_family.h"
#include "tests/engine/support/engine_fixture.h"

namespace capture_test {

using Bytes = std::vector<uint8_t>;

inline void PutLe16(Bytes& out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
inline void PutLe32(Bytes& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
inline void PutLe64(Bytes& out, uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
inline void Append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }
inline Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) Append(out, p);
    return out;
}

// An Ethernet frame of `size` bytes (at least the header), its data filled with `fill`.
inline Bytes EthernetFrame(uint8_t fill, size_t size = 60) {
    Bytes f = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0x08, 0x00};
    f.resize(size < f.size() ? f.size() : size, fill);
    return f;
}

// One `CaptureRecord`: timestamp, RecordLength (13 + captured), FrameLength, the bytes, a 0.
inline Bytes Record(uint64_t timestamp, const Bytes& captured, uint16_t frame_length = 0) {
    Bytes r;
    PutLe64(r, timestamp);
    PutLe16(r, uint16_t(captured.size() + 13));
    PutLe16(r, frame_length != 0 ? frame_length : uint16_t(captured.size()));
    Append(r, captured);
    r.push_back(0);
    return r;
}

// One `CaptureBlock`: sequence number, the records, the end mark.
inline Bytes Block(uint32_t sequence, std::initializer_list<Bytes> records = {}) {
    Bytes b;
    PutLe32(b, sequence);
    for (const Bytes& r : records) Append(b, r);
    PutLe32(b, 0);
    return b;
}

// A recording header: "^^^^^^^^", the count, {address, mask, flag} per subnet.
inline Bytes HeaderItem(const std::vector<Subnet>& subnets) {
    Bytes h = {'^', '^', '^', '^', '^', '^', '^', '^'};
    PutLe32(h, uint32_t(subnets.size()));
    for (const Subnet& s : subnets) {
        PutLe32(h, s.address);
        PutLe32(h, s.mask);
        PutLe32(h, s.flag);
    }
    return h;
}

// A recording block item: "&^&^&^&^", the byte count, the time, the block.
inline Bytes BlockItem(const Bytes& block, uint32_t time = 0) {
    Bytes item = {'&', '^', '&', '^', '&', '^', '&', '^'};
    PutLe32(item, uint32_t(block.size()));
    PutLe32(item, time);
    Append(item, block);
    return item;
}

inline std::string AsText(const Bytes& b) { return std::string(b.begin(), b.end()); }
inline Bytes AsBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// 192.168.1.0/24 as the engine holds it: the address bytes in packet order.
inline Subnet Net(uint8_t a, uint8_t b, uint8_t c, uint8_t d, int prefix, uint32_t flag = 0) {
    const uint32_t host_order_mask = prefix == 0 ? 0 : ~uint32_t(0) << (32 - prefix);
    auto network = [](uint32_t host) {
        return uint32_t((host >> 24) | ((host >> 8) & 0xFF00) | ((host << 8) & 0xFF0000) | (host << 24));
    };
    return Subnet{uint32_t(a) | uint32_t(b) << 8 | uint32_t(c) << 16 | uint32_t(d) << 24,
                  network(host_order_mask), flag};
}
inline uint32_t Ip(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    return uint32_t(a) | uint32_t(b) << 8 | uint32_t(c) << 16 | uint32_t(d) << 24;
}

// The engine loaded from a machine root, reporting to the recording callback, with the engine's
// own capture source in force.
class CaptureTest : public engine_test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::CaptureSourceSeam() = engine::DefaultCaptureSourceCalls();
    }
    void TearDown() override {
        engine::TheCaptureSource().Close();
        engine::ForgetCaptureRecording();
        EngineTest::TearDown();
    }

    // Loads the engine with `script` as the playback script (none when empty).
    void LoadWithScript(std::string_view script) {
        if (!script.empty()) {
            root().WriteProgramFile("play.ini", script);
            root().WriteSettings("[Playback]\nScript=play.ini\n");
        }
        ASSERT_TRUE(Load());
        engine::RegisterStatusCallback(&engine_test::Reports::Callback);
    }

    std::string WriteData(std::string_view name, const Bytes& bytes) {
        return root().WriteProgramFile(name, AsText(bytes));
    }
    Bytes ReadData(std::string_view name) {
        return AsBytes(engine_test::Reports::ReadFile(root().ProgramDir() + "/" + std::string(name)));
    }
    std::string DebugLog() { return engine_test::Reports::ReadFile(root().ProgramDir() + "/vtldata.dbg"); }

    static bool Contains(const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    }
};

// Stands where the Windows 95 transport would: each read takes the next block the test queued;
// when none is left it sets the engine's stop event and gives nothing. Writes are kept.
class ScriptedSource {
public:
    // Makes the machine one of the Windows 95 family with this source as its transport; after the
    // fixture's SetUp, which makes the machine root and puts the seams back.
    void Install() {
        platform::runtime::SetMachineFamily(platform::runtime::MachineFamily::kWindows95);
        engine::CaptureSourceSeam().OpenTransport = [this](engine::CaptureChannel& channel) {
            channel.read = [this](std::span<uint8_t> buffer) -> uint32_t {
                std::lock_guard<std::mutex> hold(lock_);
                read_sizes_.push_back(buffer.size());
                if (blocks_.empty()) {
                    engine::StopEvent().Set();
                    return 0;
                }
                const Bytes block = blocks_.front();
                blocks_.pop_front();
                std::copy(block.begin(), block.end(), buffer.begin());
                return uint32_t(block.size());
            };
            channel.write = [this](std::span<const uint8_t> frame) {
                std::lock_guard<std::mutex> hold(lock_);
                written_.emplace_back(frame.begin(), frame.end());
                return true;
            };
            return true;
        };
    }

    void Queue(const Bytes& block) {
        std::lock_guard<std::mutex> hold(lock_);
        blocks_.push_back(block);
    }
    std::vector<size_t> ReadSizes() {
        std::lock_guard<std::mutex> hold(lock_);
        return read_sizes_;
    }
    std::vector<Bytes> Written() {
        std::lock_guard<std::mutex> hold(lock_);
        return written_;
    }

private:
    std::mutex lock_;
    std::deque<Bytes> blocks_;
    std::vector<size_t> read_sizes_;
    std::vector<Bytes> written_;
};

}  // namespace capture_test
