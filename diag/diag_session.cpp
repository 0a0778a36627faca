#include "diag/diag_session.h"

#include "diag/diag_strings.h"
#include "diag/network_section.h"
#include "diag/registry_dump.h"
#include "diag/settings_section.h"
#include "diag/subnet_list.h"
#include "diag/system_section.h"
#include "platform/registry/registry.h"

namespace diag {

DiagSession::DiagSession(DiagReport& report, DiagView view, std::string transport_library)
    : report_(report), view_(std::move(view)), driver_(report, std::move(transport_library)) {}

DiagSession::~DiagSession() {
    Close();
    *alive_ = false;
}

void DiagSession::Post(std::function<void()> work) {
    if (!view_.post) return;
    view_.post([alive = alive_, work = std::move(work)] {
        if (*alive) work();
    });
}

void DiagSession::WriteReport() {
    for (const std::string& line : SystemSectionLines(ReadSystemFacts())) report_.Line(line);
    DumpRegistryKey(report_, "HKEY_LOCAL_MACHINE", platform::registry::kSetupKey);
    view_.enable(kCloseButton, false);
    for (const std::string& line : NetworkSectionLines()) report_.Line(line);
    Post([this] { OnReportDone(); });
    WriteSettingsFiles(report_);

    driver_opened_ = driver_.Open(kDiagnosticCaptureMode);
    if (!driver_opened_) {
        report_.ReportLine("Error opening driver: Last error = %lu", static_cast<unsigned long>(driver_.LastError()));
        view_.enable(kStartCaptureButton, false);
    }
    view_.enable(kStopCaptureButton, false);
    subnets_ = LoadSubnets(report_, driver_.FallbackSubnet());
    if (subnets_.empty()) report_.Line("Subnets not found");
}

void DiagSession::StartCapture() {
    if (closed_ || capture_.Started() || !driver_opened_) return;
    view_.enable(kStartCaptureButton, false);
    int error = 0;
    const bool started = capture_.Start(
        driver_, subnets_, report_, [this](std::uint32_t bytes) { Post([this, bytes] { OnCaptured(bytes); }); },
        &error);
    if (started) {
        view_.enable(kStopCaptureButton, true);
    } else {
        report_.ReportLine("Cannot Start Packet Capture, Last Error =%ld", static_cast<long>(error));
    }
}

void DiagSession::StopCapture() {
    capture_.Stop();
    view_.enable(kStopCaptureButton, false);
}

void DiagSession::Close() {
    if (closed_) return;
    closed_ = true;
    if (capture_.Started()) {
        capture_.Close(driver_);
        view_.message(kPacketsStored);
    }
    driver_.Close();
}

void DiagSession::OnCaptured(std::uint32_t bytes) {
    total_ += bytes;
    view_.show_total(total_);
}

void DiagSession::OnReportDone() {
    // A close that came first (a termination signal during the report) ends the program: no box
    // may hold it up.
    if (closed_) return;
    view_.message(kReportStored);
    view_.enable(kCloseButton, true);
}

}  // namespace diag
