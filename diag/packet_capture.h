#pragma once
// The diagnostic capture: a thread that reads the capture driver and writes every block it
// delivers into ./vrdiag.pkt, in the layout of the engine's capture recording file (the subnets
// first, then one item per block), so that support can play it back. One capture per run.
//
// The dialog's thread and the capture thread share the capture flag (set by Start, cleared by
// Stop and Close, read before each read) and the notices of bytes written, which the thread hands
// to `captured` (the dialog posts them to its own thread). Close clears the flag, wakes a read
// that waits for the device and waits for the thread.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "diag/capture_driver_access.h"
#include "diag/diag_report.h"
#include "diag/owner_file.h"
#include "include/vtldata/vtldata.h"

namespace diag {

// The module name of the capture's system error lines.
inline constexpr char kCaptureModuleName[] = "READDRIV";

class PacketCapture {
public:
    using Captured = std::function<void(std::uint32_t bytes)>;

    PacketCapture() = default;
    ~PacketCapture();
    PacketCapture(const PacketCapture&) = delete;
    PacketCapture& operator=(const PacketCapture&) = delete;

    // Sets the flag and starts the thread, which writes the file `name`: false, with the system
    // error in *error, when the thread cannot start.
    bool Start(CaptureDriverAccess& driver, std::vector<Subnet> subnets, DiagReport& report, Captured captured,
               int* error, std::string name = kPacketFileName);
    // Clears the flag: the thread ends after the read in progress.
    void Stop();
    // Clears the flag, wakes a waiting read and waits for the thread to end.
    void Close(CaptureDriverAccess& driver);
    bool Started() const { return started_; }

private:
    std::atomic<bool> capturing_{false};
    bool started_ = false;
    std::thread thread_;
};

// The body of the capture thread: creates the file, writes its header, then a record per block
// read while `capturing` holds. A read of 0 bytes is repeated; a failed read ends the capture.
void CaptureThread(CaptureDriverAccess& driver, const std::vector<Subnet>& subnets, DiagReport& report,
                   const std::atomic<bool>& capturing, const PacketCapture::Captured& captured,
                   const std::string& name);

}  // namespace diag
