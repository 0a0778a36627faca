#pragma once
// `CaptureDriverAccess`: the diagnostics program's way to the capture driver, one per program,
// by the machine's family.
//
// NT family: the driver's service "vtlsrv" is restarted with the registry value `DiagnosticMode`
// under the Setup key, so that it captures every whole frame, and its device is opened with the
// device client. Close restores the normal capture (the value deleted, the service restarted)
// whenever Open wrote the value, also when the device could not be opened after it. A device
// held by another program is a monitor capturing: restarting the driver under it would leave it
// counting nothing until it is restarted itself, so Open then leaves everything as it is and
// asks, in the report, for the monitor to be stopped first.
//
// Windows 95 family: the transport library libVtlTrnsp.so beside the running program, opened
// with `OrbInitEx` in the diagnostic mode (or `OrbInit` where the library has no `OrbInitEx`).
// Its adapter's address and mask give the fallback subnet.
//
// Every failure is written into the report. Read runs on the capture thread while the dialog's
// thread may call CancelRead; everything else runs on the dialog's thread.

#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "diag/diag_report.h"
#include "drivers/win95/orb_exports.h"
#include "include/capture/device_client.h"
#include "include/vtldata/vtldata.h"
#include "platform/process/shared_library.h"

namespace diag {

// The capture mode of a diagnostic run: every whole frame.
inline constexpr std::uint32_t kDiagnosticCaptureMode = 2;
inline constexpr char kDriverServiceName[] = "vtlsrv";
inline constexpr char kDiagnosticModeValue[] = "DiagnosticMode";
// The size of one read: one `CaptureBlock` of the first buffer set.
inline constexpr std::uint32_t kReadBufferSize = 8192;

class CaptureDriverAccess {
public:
    // `report` receives the failures. `transport_library`: the transport library's path, empty
    // for libVtlTrnsp.so beside the running program.
    explicit CaptureDriverAccess(DiagReport& report, std::string transport_library = {});
    ~CaptureDriverAccess();
    CaptureDriverAccess(const CaptureDriverAccess&) = delete;
    CaptureDriverAccess& operator=(const CaptureDriverAccess&) = delete;

    // Opens the driver in the capture mode `mode`; false when it could not be (LastError says
    // why, the report how).
    bool Open(std::uint32_t mode = kDiagnosticCaptureMode);
    // Closes what Open opened and restores what it changed; safe to call at any time.
    void Close();
    bool IsOpen() const { return open_; }

    struct ReadResult {
        std::uint32_t bytes = 0;
        bool failed = false;  // the read failed (reported, unless CancelRead caused it)
    };
    // One read of at most buffer.size() bytes: one `CaptureBlock`, or 0 bytes when nothing came.
    ReadResult Read(std::span<std::uint8_t> buffer);
    // One raw frame; true when all of it was written.
    bool Write(std::span<const std::uint8_t> frame);
    // Wakes a read that waits for the device: the NT device's open ends, so the read returns
    // failed; a transport read returns within a second by itself.
    void CancelRead();

    // The error number of the last failure of Open.
    std::uint32_t LastError() const { return last_error_; }
    // Windows 95 family: the opened adapter's network (its address AND its mask) with its mask.
    std::optional<Subnet> FallbackSubnet() const { return fallback_; }

private:
    bool OpenNt(std::uint32_t mode);
    bool OpenWindows95(std::uint32_t mode);
    void CloseNt();
    void CloseWindows95();
    // Starts the driver's service and waits while it is starting; 0 once it runs.
    std::uint32_t StartDriverService();
    bool Fail(std::uint32_t error) {
        last_error_ = error;
        return false;
    }

    DiagReport& report_;
    const std::string transport_library_;
    bool open_ = false;
    std::uint32_t last_error_ = 0;

    // NT family.
    capture::DeviceClient device_;
    bool device_open_ = false;
    bool mode_written_ = false;  // Close must restore the normal mode
    std::atomic<bool> cancelled_{false};

    // Windows 95 family.
    platform::process::SharedLibrary library_;
    OrbReadFunction orb_read_ = nullptr;
    OrbWriteFunction orb_write_ = nullptr;
    OrbDeinitFunction orb_deinit_ = nullptr;
    std::optional<Subnet> fallback_;
};

}  // namespace diag
