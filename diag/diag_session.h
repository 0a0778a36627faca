#pragma once
// What the dialog `CDiagDlg` does, without a window: the report written when it opens, the
// Start Capture, Stop Capture and Close commands, and the two notices the dialog receives on its
// own thread, in the order they were posted: bytes captured (the capture thread's, one per block
// written) and the report's network part done. The window (diag_dialog.h) shows what the view
// hooks ask for.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "diag/capture_driver_access.h"
#include "diag/diag_report.h"
#include "diag/packet_capture.h"
#include "include/vtldata/vtldata.h"

namespace diag {

// The dialog's controls.
inline constexpr int kCloseButton = 1;  // IDOK
inline constexpr int kStartCaptureButton = 1000;
inline constexpr int kStopCaptureButton = 1001;
inline constexpr int kBytesField = 1005;

struct DiagView {
    std::function<void(int id, bool enable)> enable;
    std::function<void(std::uint64_t total)> show_total;  // field 1005
    std::function<void(std::uint32_t string_id)> message;  // a message box with a string of the table
    // Runs the work on the dialog's thread, after what was posted before it.
    std::function<void(std::function<void()> work)> post;
};

class DiagSession {
public:
    // `transport_library`: see CaptureDriverAccess.
    DiagSession(DiagReport& report, DiagView view, std::string transport_library = {});
    // Closes as Close does.
    ~DiagSession();
    DiagSession(const DiagSession&) = delete;
    DiagSession& operator=(const DiagSession&) = delete;

    // The report, in its order: system, processor, the Setup key (Close disabled until the report
    // is done), the network interfaces (then the notice that the report is done), the two
    // settings files, the driver's open (Start Capture disabled when it fails), Stop Capture
    // disabled, and the subnets.
    void WriteReport();
    // Start Capture: one capture per run, into ./vrdiag.pkt.
    void StartCapture();
    // Stop Capture: the capture ends after the read in progress.
    void StopCapture();
    // Every close of the dialog: ends the capture (waiting for its thread, then string 105) and
    // closes the driver, restoring what its open changed. Only the first call acts.
    void Close();

    std::uint64_t Total() const { return total_; }
    bool DriverOpened() const { return driver_opened_; }
    bool CaptureStarted() const { return capture_.Started(); }
    const std::vector<Subnet>& Subnets() const { return subnets_; }

private:
    void OnCaptured(std::uint32_t bytes);
    void OnReportDone();
    void Post(std::function<void()> work);

    DiagReport& report_;
    DiagView view_;
    CaptureDriverAccess driver_;
    PacketCapture capture_;
    std::vector<Subnet> subnets_;
    bool driver_opened_ = false;
    bool closed_ = false;
    std::uint64_t total_ = 0;
    // Work posted to the dialog's thread may run after the session went: it looks here first.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace diag
