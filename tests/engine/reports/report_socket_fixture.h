#pragma once
// Report runs asked for over loopback: the engine's console listener on a port of its own, a
// report request made of the test's parameters, and the whole reply read back as the console
// reads it.

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/engine_settings.h"
#include "engine/core/engine_state.h"
#include "engine/services/console_request_calls.h"
#include "engine/services/console_server.h"
#include "tests/engine/reports/refused_allocations.h"
#include "tests/engine/reports/report_run_fixture.h"
#include "tests/engine/services/console_server_fixture.h"

namespace reports_test {

inline constexpr std::uint16_t kQueryReport = 1;

// The 18 fields as the record's text form lays them out, without the node ids.
inline std::string ParamsFieldsText(const console::ReportParams& p) {
    char text[512];
    std::snprintf(text, sizeof text, "%u %d:%d:%u %x %x %u %u %u %u:%u:%u %d %u %u %lg %u %u",
                  p.CmdID, p.Since, p.Until, p.Refresh, p.Flags, p.Options, p.TrafficKind,
                  p.TrafficValue, p.NodeID, p.BreakBy, p.SortOrder, p.ColorBy, p.Reserved,
                  p.BaseCode, p.BaseDate, p.Cost, p.MaxRow, p.NodeCount);
    return text;
}

class ReportSocketFixture : public ReportRunTest {
  protected:
    ReportSocketFixture() {
        engine::Settings().SettingsFile = site_.root().SettingsFile();
        engine::SetConsoleListenPoint({platform::net::LoopbackAddress(), 0});
        engine::StopEvent().Reset();
        params_.CmdID = 7;
        params_.Refresh = 60;
        params_.Since = static_cast<int32_t>(At(0, 0));
        params_.Until = static_cast<int32_t>(At(20, 0));
        params_.Options = 0x10000;
        params_.BreakBy = 1;
        params_.ColorBy = 1;
    }

    ~ReportSocketFixture() override {
        g_refuse_from = 0;
        StopServer();
        engine::ConsoleRequestSeam() = engine::DefaultConsoleRequestCalls();
        engine::SetConsoleListenPoint(engine::DefaultConsoleListenPoint());
    }

    void StartServer() {
        listener_ = std::thread([this] { result_ = engine::GetRPC(); });
        ASSERT_TRUE(engine_test::WaitFor([] { return engine::ConsoleListenPort() != 0; }));
        port_ = engine::ConsoleListenPort();
    }

    void StopServer() {
        if (!listener_.joinable()) return;
        engine::StopEvent().Set();
        listener_.join();
        engine::StopEvent().Reset();
    }

    // The request frames of params_ with its node ids: as many ids as fit in the first frame,
    // the rest in frames of their own; the first has Sequence 1.
    std::vector<engine_test::Bytes> RequestFrames() const {
        console::ReportParams p = params_;
        p.NodeCount = static_cast<uint32_t>(p.NodeIds.size());
        constexpr std::size_t kTextRoom = console::kMaxFrameData - 2 - 1;
        std::vector<std::string> texts = {ParamsFieldsText(p)};
        for (const uint32_t id : p.NodeIds) {
            const std::string item = " " + std::to_string(id);
            if (texts.back().size() + item.size() > kTextRoom) texts.emplace_back();
            texts.back() += item;
        }
        std::vector<engine_test::Bytes> frames;
        for (const std::string& text : texts) {
            frames.push_back(engine_test::Request(static_cast<std::uint16_t>(frames.size() + 1),
                                                  kQueryReport, engine_test::Text(text)));
        }
        return frames;
    }

    engine_test::Bytes RequestBytes() const {
        engine_test::Bytes request;
        for (const engine_test::Bytes& frame : RequestFrames()) {
            request.insert(request.end(), frame.begin(), frame.end());
        }
        return request;
    }

    // Sends the request of params_ and reads the whole reply; its first frame has Sequence
    // FirstReply().
    engine_test::Bytes Query() {
        engine_test::Client client(port_);
        client.Send(RequestBytes());
        engine_test::Bytes reply = client.ReadToEnd();
        client.SendDone();
        return reply;
    }

    std::uint16_t FirstReply() const { return static_cast<std::uint16_t>(RequestFrames().size() + 1); }

    std::uint16_t port_ = 0;
    std::thread listener_;
    std::atomic<int> result_{-1};
};

}  // namespace reports_test
