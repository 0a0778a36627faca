// Start Capture, Stop Capture and Close against the capture thread while vtlsrv delivers a busy
// adapter's blocks: whenever the commands come, the total the dialog shows once its notices are
// in is the file's size less its header and 16 bytes a record.

#include <gtest/gtest.h>

#include <filesystem>

#include "diag/diag_session.h"
#include "tests/diag/diag_fixture.h"

namespace {

using diag_test::Bytes;
using diag_test::ReadCaptureFile;

class CaptureRaceTest : public diag_test::DiagTest {};

TEST_F(CaptureRaceTest, the_total_shown_matches_the_file_whenever_the_commands_come) {
    std::vector<Bytes> frames;
    for (int i = 0; i < 3000; ++i) {
        frames.push_back(capture_test::EthernetFrame(60 + static_cast<std::size_t>(i % 1400), 0x0800,
                                                     static_cast<std::uint8_t>(i)));
    }
    RegisterVtlsrv(frames);

    enum class Commands { kStopAtOnce, kStopAfterSome, kCloseWithoutStop, kCloseAtOnce };
    for (Commands commands : {Commands::kStopAtOnce, Commands::kStopAfterSome, Commands::kCloseWithoutStop,
                              Commands::kCloseAtOnce}) {
        SCOPED_TRACE(static_cast<int>(commands));
        ASSERT_TRUE(report_.Open(diag::kReportFileName));
        diag_test::RecordingView view;
        diag::DiagSession session(report_, view.View());
        session.WriteReport();
        ASSERT_TRUE(session.DriverOpened());
        view.RunPosted();

        session.StartCapture();
        switch (commands) {
        case Commands::kStopAtOnce:
            session.StopCapture();
            view.RunPosted();
            break;
        case Commands::kStopAfterSome:
            ASSERT_TRUE(view.RunUntil([&] { return view.shown_total > 20000; }));
            session.StopCapture();
            view.RunPosted();
            break;
        case Commands::kCloseWithoutStop:
            ASSERT_TRUE(view.RunUntil([&] { return view.shown_total > 0; }));
            break;
        case Commands::kCloseAtOnce:
            break;
        }
        session.Close();
        view.RunPosted();

        const diag_test::CaptureFile file = ReadCaptureFile(PacketPath());
        ASSERT_TRUE(file.valid);
        const std::uint64_t size = std::filesystem::file_size(PacketPath());
        EXPECT_EQ(view.shown_total, session.Total());
        EXPECT_EQ(session.Total(), size - file.header_size - 16 * file.blocks.size());
    }
}

}  // namespace
