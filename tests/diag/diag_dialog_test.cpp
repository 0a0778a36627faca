// vrdiag's dialog under a display (label gui): after its report, and during a capture through
// vtlsrv registered as the service "vtlsrv"; its buttons, its bytes field and its close, which
// puts the driver back in its normal mode. Screenshots go to test-artifacts/screenshots/.

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/iconbndl.h>

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "diag/diag_dialog.h"
#include "diag/diag_strings.h"
#include "platform/process/child_process.h"
#include "platform/ui/event_loop.h"
#include "platform/ui/wx/message_box.h"
#include "tests/diag/diag_fixture.h"
#include "tests/support/wx_gui.h"

namespace {

using diag_test::Bytes;
namespace scm = platform::scm;

// The process's top-level windows on the display that are shown with the title.
int ShownWindows(pid_t pid, const char* title) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return -1;
    const Atom pid_atom = XInternAtom(display, "_NET_WM_PID", False);
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    int shown = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) != 0) {
        for (unsigned i = 0; i < count; ++i) {
            Atom type = 0;
            int format = 0;
            unsigned long items = 0;
            unsigned long after = 0;
            unsigned char* data = nullptr;
            const bool ours = XGetWindowProperty(display, children[i], pid_atom, 0, 1, False, XA_CARDINAL, &type,
                                                 &format, &items, &after, &data) == Success &&
                              data != nullptr && items == 1 &&
                              static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid;
            if (data != nullptr) XFree(data);
            XWindowAttributes attributes{};
            char* name = nullptr;
            if (ours && XGetWindowAttributes(display, children[i], &attributes) != 0 &&
                attributes.map_state == IsViewable && XFetchName(display, children[i], &name) != 0 &&
                name != nullptr && std::strcmp(name, title) == 0) {
                ++shown;
            }
            if (name != nullptr) XFree(name);
        }
        if (children != nullptr) XFree(children);
    }
    XCloseDisplay(display);
    return shown;
}

class DiagDialogTest : public test_support::WxUiTest {
protected:
    void SetUp() override {
        test_support::WxUiTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        current_ = std::make_unique<test_support::ScopedCurrentDirectory>(machine_root_.ProgramDir());
        platform::ui::SetMessageBoxPresenter(
            [this](std::string_view text, std::string_view, const platform::ui::MessageBoxLayout&) {
                boxes_.emplace_back(text);
                return platform::ui::IDOK;
            });
    }
    void TearDown() override {
        platform::ui::SetMessageBoxPresenter({});
        scm::ServiceStatus status;
        scm::StopService(diag::kDriverServiceName, &status);
        current_.reset();
        test_support::WxUiTest::TearDown();
    }

    void Click(diag::CDiagDlg& dialog, int id) {
        auto* button = dynamic_cast<wxButton*>(dialog.dialog().ControlWindow(id));
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->IsEnabled());
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->ProcessWindowEvent(click);
    }

    bool Until(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        return platform::ui::RunLoopUntil([&] { return done() || std::chrono::steady_clock::now() >= deadline; }) &&
               done();
    }

    std::unique_ptr<test_support::ScopedCurrentDirectory> current_;
    std::vector<std::string> boxes_;
};

TEST_F(DiagDialogTest, the_dialog_after_its_report_and_during_a_capture) {
    const std::vector<Bytes> frames = diag_test::FixtureFrames();
    std::vector<capture_test::PcapFrame> pcap;
    for (const Bytes& frame : frames) pcap.push_back({1, 0, frame, 0});
    const std::string file = machine_root_.Root() + "/adapter.pcap";
    capture_test::WriteBytes(file, capture_test::PcapFile(1, pcap));
    machine_root_.SetSetupString(platform::capture::kAdapterPcapFileValue, file);
    machine_root_.SetSetupString("Subnets", "0:1a8c0:ffffff");
    ASSERT_EQ(scm::CreateService(diag::kDriverServiceName, platform::fs::BesideExecutable("vtlsrv")), 0u);

    diag::DiagReport report;
    ASSERT_TRUE(report.Open(diag::kReportFileName));
    diag::CDiagDlg dialog(report);
    bool closed = false;
    dialog.on_closed = [&] { closed = true; };
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(dialog.dialog().Window()->GetTitle(), "Vantrel Diagnostics");
    EXPECT_FALSE(dialog.dialog().Window()->GetIcons().IsEmpty()) << "icon 128 beside the program";
    dialog.ShowAndReport();
    EXPECT_FALSE(dialog.dialog().IsEnabled(diag::kCloseButton)) << "until the report is done";
    ASSERT_TRUE(Until([&] { return !boxes_.empty(); }));
    EXPECT_EQ(boxes_, std::vector<std::string>{"Diagnostic Information stored in VRDIAG.LOG."});
    EXPECT_TRUE(dialog.dialog().IsEnabled(diag::kCloseButton));
    EXPECT_TRUE(dialog.dialog().IsEnabled(diag::kStartCaptureButton));
    EXPECT_FALSE(dialog.dialog().IsEnabled(diag::kStopCaptureButton));
    EXPECT_EQ(dialog.dialog().GetText(diag::kBytesField), "0");
    EXPECT_FALSE(test_support::SaveScreenshot(dialog.dialog().Window(), "vrdiag_after_report").empty());

    Click(dialog, diag::kStartCaptureButton);
    EXPECT_FALSE(dialog.dialog().IsEnabled(diag::kStartCaptureButton));
    EXPECT_TRUE(dialog.dialog().IsEnabled(diag::kStopCaptureButton));
    std::uint64_t expected = 0;
    ASSERT_TRUE(Until([&] {
        const diag_test::CaptureFile recorded = diag_test::ReadCaptureFile(machine_root_.ProgramDir() + "/vrdiag.pkt");
        if (diag_test::FramesOf(recorded.blocks).size() < frames.size()) return false;
        expected = 0;
        for (const Bytes& block : recorded.blocks) expected += block.size();
        return dialog.dialog().GetText(diag::kBytesField) == std::to_string(expected);
    }));
    EXPECT_FALSE(test_support::SaveScreenshot(dialog.dialog().Window(), "vrdiag_capturing").empty());

    Click(dialog, diag::kStopCaptureButton);
    EXPECT_FALSE(dialog.dialog().IsEnabled(diag::kStopCaptureButton));
    EXPECT_FALSE(dialog.dialog().IsEnabled(diag::kStartCaptureButton)) << "one capture per run";
    // The close box closes as the Close button does.
    dialog.dialog().Window()->Close();
    EXPECT_TRUE(closed);
    EXPECT_EQ(boxes_.back(), "Packet dump stored in VRDIAG.PKT.");
    EXPECT_FALSE(dialog.dialog().Window()->IsShown());
    EXPECT_EQ(diag_test::DiagnosticMode(), -1);
    EXPECT_EQ(diag_test::ServiceState(), scm::kServiceRunning);
}

// vrdiag as a program: SIGTERM, SIGINT (Ctrl+C) and SIGHUP (its terminal closed) end it as its
// close box would, the driver back in its normal mode, even with the report's box on the screen
// and nobody there to answer it.
TEST_F(DiagDialogTest, a_termination_signal_ends_the_program_with_the_driver_back_in_its_normal_mode) {
    const std::string file = machine_root_.Root() + "/adapter.pcap";
    capture_test::WriteBytes(file, capture_test::PcapFile(1, {}));
    machine_root_.SetSetupString(platform::capture::kAdapterPcapFileValue, file);
    machine_root_.SetSetupString("Subnets", "0:1a8c0:ffffff");
    ASSERT_EQ(scm::CreateService(diag::kDriverServiceName, platform::fs::BesideExecutable("vtlsrv")), 0u);
    const std::string report_path = machine_root_.ProgramDir() + "/vrdiag.log";
    const struct {
        int signal_number;
        bool box_shown;  // else while the report is written
    } cases[] = {{SIGTERM, false}, {SIGINT, true}, {SIGHUP, false}, {SIGTERM, true}};
    for (const auto& [signal_number, box_shown] : cases) {
        SCOPED_TRACE(signal_number);
        SCOPED_TRACE(box_shown ? "with the report's box shown" : "while the report is written");
        std::filesystem::remove(report_path);
        platform::process::ChildProcess vrdiag;
        ASSERT_EQ(vrdiag.Start(platform::fs::BesideExecutable("vrdiag"), {}), 0);
        // The report has restarted the driver in the diagnostic mode; it is done when its box
        // shows beside the dialog.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (diag_test::DiagnosticMode() != 2 || (box_shown && ShownWindows(vrdiag.pid(), diag::kDiagTitle) < 2)) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << diag_test::ReadText(report_path);
            ASSERT_EQ(vrdiag.Wait(20), platform::process::ChildProcess::WaitResult::kTimedOut);
        }
        ::kill(vrdiag.pid(), signal_number);
        const bool ended = vrdiag.Wait(60000) == platform::process::ChildProcess::WaitResult::kEnded;
        if (!ended) vrdiag.End();
        ASSERT_TRUE(ended) << "still running after the signal";
        EXPECT_TRUE(vrdiag.status().exited);
        EXPECT_EQ(vrdiag.status().code, 0);
        EXPECT_EQ(diag_test::DiagnosticMode(), -1);
        EXPECT_EQ(diag_test::ServiceState(), scm::kServiceRunning);
    }
}

}  // namespace
