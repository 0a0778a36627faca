// The QueryReport socket of a report data object against a peer on a loopback port: the request
// frames byte for byte, the reply handed to the parser, the end of the exchange, and the running
// count when an object completes, fails or goes while its request runs.

#include "console/report_socket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "console/console_state.h"
#include "console/report_data.h"
#include "console/report_parsers.h"
#include "include/console/console_port.h"
#include "platform/ui/event_loop.h"
#include "tests/console/support/console_test_support.h"
#include "tests/support/headless_ui.h"

namespace {

using console_test::Bytes;
using console_test::operator+;
using console_test::LoopbackPeer;
using console_test::ReplyFrame;
using console_test::TextBytes;

// The owner of the objects: writes down each completion, and deletes the object there when
// asked, as a report document does with an answer it cannot use.
class Owner : public console::ReportDataOwner {
public:
    void OnReportDone(console::VTLReportData* data, int code) override {
        codes.push_back(code);
        running_at_done = console::TheConsoleState().runningReports;
        if (delete_on_done && held.get() == data) held.reset();
    }
    std::vector<int> codes;
    int running_at_done = -1;
    bool delete_on_done = false;
    std::unique_ptr<console::VTLReportData> held;
};

class ReportSocketTest : public test_support::HeadlessUiTest {
protected:
    ReportSocketTest() { console::ResetConsoleState(); }
    ~ReportSocketTest() override { console::ResetConsoleState(); }

    static bool RunUntil(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        platform::ui::RunLoopUntil([&] { return done() || std::chrono::steady_clock::now() > end; });
        return done();
    }

    static console::ReportParams Totals() {
        console::ReportParams p;
        p.CmdID = 32817;
        p.Since = -3600;
        p.Flags = 0x4;
        p.Options = 0xD0000;
        p.BreakBy = 2;
        p.ColorBy = 1;
        p.Reserved = -1;
        return p;
    }

    std::unique_ptr<console::VTLReportData> Make(console::ReportParams p) {
        p.NodeCount = static_cast<std::uint32_t>(p.NodeIds.size());
        return console::CreateReportData(&p, &owner_);
    }

    Owner owner_;
};

// The frame as the header table lays it out, for the report request: code 1 and the text's bytes
// with their NUL.
Bytes RequestFrame(std::uint16_t sequence, const std::string& text) {
    return console_test::FrameBytes(sequence, 8, Bytes{0x00, 0x01} + TextBytes(text));
}

TEST_F(ReportSocketTest, six_hundred_ids_go_in_consecutive_frames_without_waiting_for_a_reply) {
    // The peer says nothing until the test lets it read the rest: the frames go out all the same.
    LoopbackPeer peer([&](int, const Bytes&) {
        LoopbackPeer::Answer silent;
        silent.steps.push_back({{}, true});
        return silent;
    });
    console::ScopedConsoleClientPort port(peer.Port());

    console::ReportParams p = Totals();
    for (std::uint32_t i = 0; i < 600; ++i) p.NodeIds.push_back(i % 2 == 0 ? 0x7FFF0001 + i : 0x80000000 + i);
    auto data = Make(p);
    ASSERT_NE(data, nullptr);

    // The fixture: the text of the parameters (as the engine's tests lay it out), then each id
    // " %u" in the first frame while its text stays within 2027 characters, the rest likewise in
    // frames of their own.
    std::vector<std::string> texts = {"32817 -3600:0:0 4 d0000 1 0 0 2:0:1 -1 0 0 10 0 600"};
    for (const std::uint32_t id : p.NodeIds) {
        const std::string item = " " + std::to_string(id);
        if (texts.back().size() + item.size() > 2027) texts.emplace_back();
        texts.back() += item;
    }
    ASSERT_EQ(texts.size(), 4u);
    console::SetNextFrameSequence(0xFFFE);  // the numbers run on through the wrap
    Bytes first = RequestFrame(0xFFFE, texts[0]);
    Bytes rest = RequestFrame(0xFFFF, texts[1]) + RequestFrame(0x0000, texts[2]) + RequestFrame(0x0001, texts[3]);
    // 179 ids of 11 characters follow the 51 of the parameters: 2020, and one more would not fit.
    ASSERT_EQ(texts[0].size(), 2020u);
    EXPECT_EQ(Bytes(first.begin() + 12, first.begin() + 20), (Bytes{0xFF, 0xFE, 0x00, 0x08, 0x07, 0xE7, 0x00, 0x01}));
    EXPECT_EQ(texts[1].size(), 184u * 11u);

    ASSERT_TRUE(data->Start());
    EXPECT_EQ(console::TheConsoleState().runningReports, 1);
    // Every frame taken its number: the last one has gone to the connection.
    ASSERT_TRUE(RunUntil([] {
        const std::uint16_t next = console::TakeFrameSequence();
        console::SetNextFrameSequence(next);
        return next == 0x0002;
    }));
    EXPECT_TRUE(data->IsRunning());

    // Deleted while it runs: the count falls, no owner hears of it, the connection closes.
    data.reset();
    EXPECT_EQ(console::TheConsoleState().runningReports, 0);
    EXPECT_TRUE(owner_.codes.empty());

    ASSERT_TRUE(RunUntil([&] { return peer.StepsWritten() == 1; }));
    peer.Go();
    ASSERT_TRUE(RunUntil([&] {
        const auto c = peer.Connections();
        return !c.empty() && c[0].finished;
    }));
    const LoopbackPeer::Connection c = peer.Connections().at(0);
    EXPECT_EQ(c.request, first);
    EXPECT_EQ(c.after, rest);
}

TEST_F(ReportSocketTest, a_reply_completes_once_and_the_owner_may_delete_the_object_in_its_handler) {
    const console::ReportParams p = Totals();
    std::string echo = console::FormatReportParams([&] {
        console::ReportParams e = p;
        e.Since = 1700000000;
        e.Until = 1700003600;
        return e;
    }());
    const Bytes reply = ReplyFrame(2, TextBytes(echo)) + ReplyFrame(3, TextBytes("Sites=0\n", false)) +
                        ReplyFrame(4, TextBytes("TrafficTypes=1;0\n", false)) + ReplyFrame(5, TextBytes("Rows:1\n", false)) +
                        ReplyFrame(6, TextBytes("0>FFFFFFFF:C8,157C;C8\n", false)) + ReplyFrame(7, {});
    for (const bool delete_on_done : {false, true}) {
        SCOPED_TRACE(delete_on_done);
        LoopbackPeer peer([&](int, const Bytes&) {
            LoopbackPeer::Answer answer;
            answer.steps.push_back({reply, false});
            return answer;
        });
        console::ScopedConsoleClientPort port(peer.Port());
        owner_ = Owner();
        owner_.delete_on_done = delete_on_done;
        owner_.held = Make(p);
        console::VTLReportData* data = owner_.held.get();
        ASSERT_TRUE(data->Start());
        ASSERT_TRUE(RunUntil([&] {
            const auto c = peer.Connections();
            return !owner_.codes.empty() && !c.empty() && c[0].finished;
        }));
        EXPECT_EQ(owner_.codes, std::vector<int>{0});
        EXPECT_EQ(owner_.running_at_done, 0) << "counted out before the owner hears";
        // "DONE" once the reply has ended, then both directions shut.
        const LoopbackPeer::Connection c = peer.Connections().at(0);
        EXPECT_EQ(c.after, (Bytes{'D', 'O', 'N', 'E'}));
        EXPECT_TRUE(c.client_shut_down);
        if (!delete_on_done) {
            const auto& tt = dynamic_cast<const console::TTReportData&>(*owner_.held);
            EXPECT_EQ(tt.Params().Since, 1700000000);
            ASSERT_EQ(tt.RowCount(), 1u);
            EXPECT_EQ(tt.Rows()[0].volume, 0x157C);
            EXPECT_FALSE(tt.IsRunning());
        } else {
            EXPECT_EQ(owner_.held, nullptr);
        }
        // The loop turns on with the socket gone.
        platform::ui::RunLoopUntil([] { return true; });
    }
}

TEST_F(ReportSocketTest, a_failed_parse_closes_without_done_and_the_object_may_go_in_the_handler) {
    LoopbackPeer peer([&](int, const Bytes&) {
        LoopbackPeer::Answer answer;
        answer.steps.push_back({ReplyFrame(2, TextBytes("not an echo")) + ReplyFrame(3, TextBytes("x")), false});
        return answer;
    });
    console::ScopedConsoleClientPort port(peer.Port());
    owner_.delete_on_done = true;
    owner_.held = Make(Totals());
    ASSERT_TRUE(owner_.held->Start());
    ASSERT_TRUE(RunUntil([&] {
        const auto c = peer.Connections();
        return !owner_.codes.empty() && !c.empty() && c[0].finished;
    }));
    EXPECT_EQ(owner_.codes, std::vector<int>{12});
    EXPECT_EQ(owner_.held, nullptr);
    EXPECT_TRUE(peer.Connections().at(0).after.empty()) << "no DONE after a refused reply";
    EXPECT_EQ(console::TheConsoleState().runningReports, 0);
}

TEST_F(ReportSocketTest, a_refused_connection_completes_with_the_socket_error) {
    console::ScopedConsoleClientPort port(console_test::FreeLoopbackPort());
    auto data = Make(Totals());
    // A refusal on loopback may come at once or as the connect event.
    if (data->Start()) {
        ASSERT_TRUE(RunUntil([&] { return !owner_.codes.empty(); }));
    }
    EXPECT_EQ(owner_.codes, std::vector<int>{10061});
    EXPECT_EQ(console::TheConsoleState().runningReports, 0);
    // Started again, the object counts itself in anew.
    owner_.codes.clear();
    if (data->Start()) {
        EXPECT_EQ(console::TheConsoleState().runningReports, 1);
        ASSERT_TRUE(RunUntil([&] { return !owner_.codes.empty(); }));
    }
    EXPECT_EQ(owner_.codes, std::vector<int>{10061});
    EXPECT_EQ(console::TheConsoleState().runningReports, 0);
}

}  // namespace
