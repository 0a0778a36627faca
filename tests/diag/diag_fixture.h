#pragma once
// What vrdiag's tests share: a machine root whose program directory is the current directory
// (vrdiag works in its current directory), the report's lines, the driver service registered as
// "vtlsrv" (the real vtlsrv on an offline adapter playing a pcap fixture, or the stand-in service)
// and stopped again at the end, and the capture file read back item by item.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "diag/capture_driver_access.h"
#include "diag/diag_report.h"
#include "diag/diag_session.h"
#include "diag/owner_file.h"
#include "include/capture/block_walker.h"
#include "platform/capture/offline_settings.h"
#include "platform/fs/machine_root.h"
#include "platform/net/interfaces.h"
#include "platform/registry/registry.h"
#include "platform/scm/service_manager.h"
#include "tests/platform/capture/pcap_fixture.h"
#include "tests/support/machine_root.h"
#include "tests/support/temp_dir.h"

namespace diag_test {

using Bytes = std::vector<std::uint8_t>;
namespace scm = platform::scm;

// A dotted address as the net layer holds it.
inline std::uint32_t Ip(const char* text) {
    std::uint32_t address = 0;
    platform::net::ParseIpv4(text, &address);
    return address;
}

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

inline bool Contains(const std::vector<std::string>& lines, const std::string& line) {
    for (const std::string& l : lines) {
        if (l == line) return true;
    }
    return false;
}

inline unsigned FileMode(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return 0;
    return info.st_mode & 07777;
}

// The DiagnosticMode value under the Setup key, or -1 when it is missing.
inline long DiagnosticMode() {
    platform::registry::Key setup;
    if (platform::registry::Key::Open(platform::registry::kSetupKey, &setup) != platform::fs::Error::kSuccess) return -1;
    const auto value = setup.GetDword(diag::kDiagnosticModeValue);
    return value ? static_cast<long>(*value) : -1;
}

inline std::uint32_t ServiceState() {
    scm::ServiceStatus status;
    if (scm::QueryServiceStatus(diag::kDriverServiceName, &status) != 0) return 0;
    return status.current_state;
}

// The capture file as written: its subnets and each record's block.
struct CaptureFile {
    bool valid = false;  // the layout held throughout
    std::vector<Subnet> subnets;
    std::vector<Bytes> blocks;
    std::size_t header_size = 0;
};

inline std::uint32_t Le32(const Bytes& b, std::size_t at) {
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
           std::uint32_t(b[at + 3]) << 24;
}

inline CaptureFile ReadCaptureFile(const std::string& path) {
    const Bytes bytes = capture_test::ReadBytes(path);
    CaptureFile file;
    if (bytes.size() < 12 || std::string(bytes.begin(), bytes.begin() + 8) != "^^^^^^^^") return file;
    const std::uint32_t count = Le32(bytes, 8);
    std::size_t at = 12;
    for (std::uint32_t i = 0; i < count; ++i, at += 12) {
        if (at + 12 > bytes.size()) return file;
        file.subnets.push_back({Le32(bytes, at), Le32(bytes, at + 4), Le32(bytes, at + 8)});
    }
    file.header_size = at;
    while (at < bytes.size()) {
        if (at + 16 > bytes.size() || std::string(bytes.begin() + at, bytes.begin() + at + 8) != "&^&^&^&^") return file;
        const std::uint32_t n = Le32(bytes, at + 8);
        if (at + 16 + n > bytes.size()) return file;
        file.blocks.emplace_back(bytes.begin() + at + 16, bytes.begin() + at + 16 + n);
        at += 16 + n;
    }
    file.valid = true;
    return file;
}

// The whole frames of the blocks, in order.
inline std::vector<Bytes> FramesOf(const std::vector<Bytes>& blocks) {
    std::vector<Bytes> frames;
    for (Bytes block : blocks) {
        capture::BlockWalker walker(block);
        while (auto record = walker.Next()) {
            const auto captured = record->Captured();
            frames.emplace_back(captured.begin(), captured.end());
        }
        EXPECT_EQ(walker.end(), capture::BlockWalker::End::kEndMark);
    }
    return frames;
}

// Ethernet frames carrying UDP between two hosts, each of its own size, so that the normal
// capture, which keeps only what the monitor looks at, would not give them whole.
inline std::vector<Bytes> FixtureFrames() {
    std::vector<Bytes> frames;
    const std::size_t sizes[] = {60, 342, 1514, 98, 1200};
    std::uint8_t first = 1;
    for (std::size_t size : sizes) {
        Bytes frame = capture_test::EthernetFrame(size, 0x0800, first);
        // An IPv4 header of 20 bytes with UDP inside.
        const Bytes ip = {0x45, 0x00, 0x00, 0x00, 0x12, 0x34, 0x00, 0x00, 0x40, 0x11, 0x00, 0x00,
                          192,  168,  1,    10,   192,  168,  1,    20};
        std::copy(ip.begin(), ip.end(), frame.begin() + 14);
        const std::size_t ip_length = size - 14;
        frame[16] = static_cast<std::uint8_t>(ip_length >> 8);
        frame[17] = static_cast<std::uint8_t>(ip_length);
        first += 37;
        frames.push_back(frame);
    }
    return frames;
}

// The dialog as the session sees it: what it enabled and disabled, the total it showed, the
// messages it asked for, and the work posted to its thread, run when the test says.
class RecordingView {
public:
    diag::DiagView View() {
        diag::DiagView view;
        view.enable = [this](int id, bool enable) { enabled[id] = enable; };
        view.show_total = [this](std::uint64_t total) { shown_total = total; };
        view.message = [this](std::uint32_t id) { messages.push_back(id); };
        view.post = [this](std::function<void()> work) {
            std::lock_guard hold(lock_);
            posted_.push_back(std::move(work));
        };
        return view;
    }

    // Runs what was posted so far, in order; answers how many.
    std::size_t RunPosted() {
        std::size_t ran = 0;
        for (;;) {
            std::function<void()> work;
            {
                std::lock_guard hold(lock_);
                if (posted_.empty()) return ran;
                work = std::move(posted_.front());
                posted_.pop_front();
            }
            work();
            ++ran;
        }
    }

    // Runs posted work until `done` holds or the bound (a generous one by default) passes.
    bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds bound = std::chrono::seconds(30)) {
        const auto deadline = std::chrono::steady_clock::now() + bound;
        while (!done()) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            if (RunPosted() == 0) std::this_thread::yield();
        }
        return true;
    }

    // -1: never told.
    int Enabled(int id) const {
        const auto it = enabled.find(id);
        return it == enabled.end() ? -1 : it->second ? 1 : 0;
    }

    std::map<int, bool> enabled;
    std::uint64_t shown_total = 0;
    std::vector<std::uint32_t> messages;

private:
    std::mutex lock_;
    std::deque<std::function<void()>> posted_;
};

// A machine root whose program directory is the current directory for the test.
class DiagTest : public test_support::MachineRootTest {
protected:
    void TearDown() override { StopDriverService(); }

    std::string ReportPath() const { return machine_root_.ProgramDir() + "/vrdiag.log"; }
    std::string PacketPath() const { return machine_root_.ProgramDir() + "/vrdiag.pkt"; }
    std::vector<std::string> ReportLines() const { return SplitLines(ReadText(ReportPath())); }

    // vtlsrv as the service "vtlsrv", playing `frames` as its offline adapter.
    void RegisterVtlsrv(const std::vector<Bytes>& frames) {
        std::vector<capture_test::PcapFrame> pcap;
        std::uint32_t second = 1;
        for (const Bytes& frame : frames) pcap.push_back({second++, 0, frame, 0});
        const std::string file = machine_root_.Root() + "/adapter.pcap";
        capture_test::WriteBytes(file, capture_test::PcapFile(1, pcap));
        machine_root_.SetSetupString(platform::capture::kAdapterPcapFileValue, file);
        ASSERT_EQ(scm::CreateService(diag::kDriverServiceName, platform::fs::BesideExecutable("vtlsrv")), 0u);
    }

    // The stand-in service as "vtlsrv"; `mode` "refuse-stop" makes it refuse the stop control.
    void RegisterStandIn(const std::string& mode) {
        std::ofstream(machine_root_.Root() + "/stand-in-service") << mode;
        ASSERT_EQ(scm::CreateService(diag::kDriverServiceName, platform::fs::BesideExecutable("diag_stand_in_service")),
                  0u);
    }
    std::vector<std::string> StandInStarts() const {
        return SplitLines(ReadText(machine_root_.Root() + "/stand-in-service.starts"));
    }

    void StartDriverService() {
        ASSERT_EQ(scm::StartService(diag::kDriverServiceName), 0u);
        scm::ServiceStatus status;
        ASSERT_EQ(scm::WaitForServiceState(diag::kDriverServiceName, scm::kServiceRunning, scm::kStopWaitMs, &status),
                  0u);
    }

    // Whatever runs as "vtlsrv" ends with the test: a stop, or the shutdown control a stand-in
    // that refuses the stop takes.
    void StopDriverService() {
        scm::ServiceStatus status;
        if (scm::QueryServiceStatus(diag::kDriverServiceName, &status) != 0 ||
            status.current_state == scm::kServiceStopped) {
            return;
        }
        if (scm::StopService(diag::kDriverServiceName, &status) == 0) return;
        scm::ControlService(diag::kDriverServiceName, scm::kControlShutdown, &status);
        EXPECT_EQ(scm::WaitForServiceState(diag::kDriverServiceName, scm::kServiceStopped, scm::kStopWaitMs, &status),
                  0u);
    }

    test_support::ScopedCurrentDirectory current_{machine_root_.ProgramDir()};
    diag::DiagReport report_;
};

}  // namespace diag_test
