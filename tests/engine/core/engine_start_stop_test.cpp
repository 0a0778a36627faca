// The engine's start and stop under a host: the results of VtlServInit, the reports, the log,
// and QsnVtlDataCleanup from every place a host may call it.

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/categories/category_table.h"
#include "engine/core/engine_load.h"
#include "engine/core/engine_settings.h"
#include "engine/core/engine_state.h"
#include "engine/core/engine_strings.h"
#include "engine/core/engine_threads.h"
#include "platform/log/event_log.h"
#include "platform/registry/registry.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/fake_clock.h"
#include "platform/runtime/live_threads.h"
#include "tests/engine/support/engine_fixture.h"

namespace {

using engine_test::EngineTest;
using engine_test::Report;
using engine_test::Reports;
using engine_test::WaitUntil;
namespace rt = platform::runtime;

const char kMsg37[] = "Failed to initialize network monitor";

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class EngineStartStop : public EngineTest {};

TEST_F(EngineStartStop, StartsWithSubnetsAndStops) {
    root().SetSetupString("Subnets", "0:1a8c0:ffffff");
    ASSERT_TRUE(Load());
    std::atomic<int> analysis_threads{0};
    engine::AnalysisSeam().AnalyzePackets = [&](int) {
        ++analysis_threads;
        engine::StopEvent().Wait(rt::kInfinite);
        return 0;
    };

    EXPECT_EQ(ServeInit(), 1);
    WaitUntil([&] { return Contains(Log(), "VTLDATA initialization done "); });
    WaitUntil([&] { return analysis_threads == 1; });  // MultiCPU 1
    engine::StopEngine();
    EXPECT_TRUE(engine::ShutdownCompleted());

    const std::string log = Log();
    EXPECT_TRUE(Contains(log, ":VTLDATA startup ")) << log;
    EXPECT_TRUE(Contains(log, ":" + root().ProgramDir() + "\n")) << log;
    EXPECT_LT(log.find("VTLDATA startup"), log.find("initialization done"));
    EXPECT_TRUE(Reports::All().empty());
    EXPECT_EQ(engine::LocalSubnets().size(), 1u);
}

// The categories are the library load's: the engine's stop lets them go, so that an engine
// loaded and started again in the same process reads them as the settings file has them then.
TEST_F(EngineStartStop, AnEngineLoadedAgainAfterItsStopReadsTheCategoriesAgain) {
    root().SetSetupString("Subnets", "0:1a8c0:ffffff");
    root().WriteSettings("[Categories]\r\nVersion=1\r\n0=Other\r\n4=News\r\n");
    ASSERT_TRUE(Load());
    engine::AnalysisSeam().AnalyzePackets = [](int) {
        engine::StopEvent().Wait(rt::kInfinite);
        return 0;
    };
    EXPECT_EQ(ServeInit(), 1);
    WaitUntil([&] { return Contains(Log(), "VTLDATA initialization done "); });
    EXPECT_EQ(engine::EngineCategoryTable().GetName(4), "News");
    engine::StopEngine();
    ASSERT_TRUE(engine::ShutdownCompleted());
    EXPECT_FALSE(engine::EngineCategoryTable().Loaded());

    WaitUntil([] { return rt::LiveThreadCount() == 0; });
    engine::ResetEngineForTests();
    engine::ForgetEngineLoad();
    root().WriteSettings("[Categories]\r\nVersion=2\r\n0=Other\r\n4=Travel\r\n");
    ASSERT_TRUE(Load());
    EXPECT_EQ(engine::EngineCategoryTable().GetName(4), "Travel");
    EXPECT_EQ(engine::EngineCategoryTable().Version(), 2);
}

// The database's close writes the last statistics slice and the pending sessions. An analysis
// thread still decoding the rest of its block when the stop comes is waited for before it, or the
// frames of that block (already in the engine's recording) go uncounted.
TEST_F(EngineStartStop, TheDatabaseClosesOnlyOnceTheAnalysisThreadHasEnded) {
    root().SetSetupString("Subnets", "0:1a8c0:ffffff");
    ASSERT_TRUE(Load());
    std::atomic<bool> started{false};
    std::atomic<bool> capture_closed{false};
    std::atomic<bool> analysis_ended{false};
    std::atomic<int> closes{0};
    std::atomic<int> closes_during_analysis{0};
    const std::function<void()> close_capture = engine::CaptureSourceSeam().CloseCaptureSource;
    engine::CaptureSourceSeam().CloseCaptureSource = [&, close_capture] {
        capture_closed = true;
        if (close_capture) close_capture();
    };
    engine::AnalysisSeam().AnalyzePackets = [&](int) {
        started = true;
        engine::StopEvent().Wait(rt::kInfinite);
        // The rest of the block: decoded while the shutdown goes on past the capture's close.
        while (!capture_closed) std::this_thread::yield();
        for (int i = 0; i < 2000; ++i) std::this_thread::yield();
        analysis_ended = true;
        return 0;
    };
    const std::function<void()> close = engine::EngineDatabaseSeam().Close;
    engine::EngineDatabaseSeam().Close = [&, close] {
        ++closes;
        if (!analysis_ended) ++closes_during_analysis;
        if (close) close();
    };

    EXPECT_EQ(ServeInit(), 1);
    WaitUntil([&] { return started.load(); });
    engine::StopEngine();
    EXPECT_TRUE(engine::ShutdownCompleted());
    EXPECT_TRUE(analysis_ended);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(closes_during_analysis, 0) << "the database closed while a block was still being counted";
}

TEST_F(EngineStartStop, WithoutSubnetsStartsButWaitsAtTheGateUntilStopped) {
    ASSERT_TRUE(Load());  // no Subnets value and no adapter to detect
    std::atomic<int> allocations{0};
    std::atomic<int> analysis{0};
    engine::ConnectionTablesSeam().AllocateConnectionTables = [&](int) {
        ++allocations;
        return true;
    };
    engine::AnalysisSeam().AnalyzePackets = [&](int) {
        ++analysis;
        return 0;
    };

    EXPECT_EQ(ServeInit(), -1);
    EXPECT_FALSE(engine::SubnetsSet());
    engine::StopEngine();  // the start-up thread waits at the gate
    EXPECT_TRUE(engine::ShutdownCompleted());
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(analysis, 0);
    EXPECT_TRUE(Contains(Log(), ":Adapter not found\n"));
    EXPECT_FALSE(Contains(Log(), "initialization done"));
}

TEST_F(EngineStartStop, DatabaseThatCannotOpenGivesOneMessage37WithoutHang) {
    ASSERT_TRUE(Load());
    std::atomic<int> closes{0};
    engine::EngineDatabaseSeam().Open = [](const std::string& base, bool) {
        EXPECT_EQ(base, "VTLDBASE");
        return false;
    };
    engine::EngineDatabaseSeam().Close = [&] { ++closes; };
    // The host stops the engine again from its callback, as the service host does.
    Reports::OnReport([](const Report&) { engine::StopEngine(); });

    EXPECT_EQ(ServeInit(), 0);
    const auto reports = Reports::All();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].text, kMsg37);
    EXPECT_EQ(reports[0].type, NotifyFatal);
    EXPECT_TRUE(engine::ShutdownCompleted());
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(engine::Settings().ReadOnlyMode, 1);
    EXPECT_TRUE(Contains(Log(), ":" + std::string(kMsg37) + "\n"));
}

TEST_F(EngineStartStop, MissingSetupKeyMakesEveryExportFail) {
    platform::log::EventLogCapture system_log;
    ASSERT_EQ(platform::registry::Key::Delete(platform::registry::kSetupKey),
              platform::fs::Error::kSuccess);
    EXPECT_FALSE(Load());
    ASSERT_EQ(system_log.Entries().size(), 1u);
    EXPECT_EQ(system_log.Entries()[0].source, "VtlData");

    EngineInitBlock block{nullptr, 4, 0, 0, -1, &Reports::Callback};
    EXPECT_EQ(engine::StartEngine(&block), 0);
    EXPECT_FALSE(engine::EngineStarted());
    engine::StopEngine();  // returns at once

    EXPECT_EQ(ServeInit(), 0);
    EXPECT_EQ(Reports::Count(kMsg37, NotifyFatal), 1);
    EXPECT_EQ(Reports::All().size(), 1u);
    EXPECT_FALSE(engine::EngineStarted());
    // There is no program directory to write a log into.
    EXPECT_FALSE(std::filesystem::exists(root().ProgramDir() + "/vtldata.log"));
}

TEST_F(EngineStartStop, ErrorWhileOpeningCaptureLeavesTheEngineServing) {
    root().SetSetupString("Subnets", "0:1a8c0:ffffff");
    ASSERT_TRUE(Load());
    std::atomic<bool> listening{false};
    engine::CaptureSourceSeam().OpenCaptureSource = [] {
        engine::ReportError(6, NotifyError);
        return false;
    };
    engine::ServicesSeam().GetRPC = [&] {
        listening = true;
        engine::StopEvent().Wait(rt::kInfinite);
        listening = false;
        return 0;
    };

    EXPECT_EQ(ServeInit(), 1);
    const auto reports = Reports::All();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].type, NotifyError);
    EXPECT_EQ(reports[0].text, "Failed to load driver. Monitoring features are not active.");
    EXPECT_TRUE(reports[0].stop_set_before);
    EXPECT_FALSE(engine::StopEvent().IsSet());
    EXPECT_EQ(engine::Settings().ShowLastData, 1);
    WaitUntil([&] { return listening.load(); });

    engine::StopEngine();
    EXPECT_FALSE(listening);
}

TEST_F(EngineStartStop, CleanupBeforeStartAndTwiceReturnsAtOnce) {
    ASSERT_TRUE(Load());
    engine::StopEngine();
    EXPECT_FALSE(engine::EngineStarted());
    root().SetSetupString("Subnets", "0:1a8c0:ffffff");
    EXPECT_EQ(ServeInit(), 1);
    engine::StopEngine();
    EXPECT_TRUE(engine::ShutdownCompleted());
    engine::StopEngine();
}

TEST_F(EngineStartStop, CleanupFromACallbackOnAnEngineThreadReturns) {
    root().SetSetupString("Subnets", "0:1a8c0:ffffff");
    ASSERT_TRUE(Load());
    std::atomic<bool> report{false};
    std::atomic<bool> stop_returned{false};
    std::atomic<bool> listener_ended{false};
    engine::ServicesSeam().GetRPC = [&] {
        WaitUntil([&] { return report.load(); });
        engine::ReportError(100, NotifySocketError);  // the host stops the engine from here
        engine::StopEvent().Wait(rt::kInfinite);
        listener_ended = true;
        return 0;
    };
    Reports::OnReport([&](const Report&) {
        EXPECT_TRUE(engine::OnEngineThread());
        engine::StopEngine();
        stop_returned = true;
    });

    EXPECT_EQ(ServeInit(), 1);
    report = true;
    WaitUntil([] { return engine::ShutdownCompleted(); });
    EXPECT_TRUE(stop_returned);
    EXPECT_TRUE(listener_ended);  // waited for by the shutdown, not cut off
    engine::StopEngine();         // the host's own call later returns at once
    EXPECT_EQ(Reports::Count("Unable to open socket", NotifySocketError), 1);
}

TEST_F(EngineStartStop, Message55WithCleanupFromTheCallbackCompletesTheShutdown) {
    root().SetSetupString("Subnets", "0:1a8c0:ffffff");
    ASSERT_TRUE(Load());
    std::atomic<int> analysis{0};
    engine::ConnectionTablesSeam().AllocateConnectionTables = [](int) { return false; };
    engine::AnalysisSeam().AnalyzePackets = [&](int) {
        ++analysis;
        return 0;
    };
    Reports::OnReport([](const Report&) { engine::StopEngine(); });

    EXPECT_EQ(ServeInit(), 1);
    WaitUntil([] { return engine::ShutdownCompleted(); });
    EXPECT_EQ(Reports::Count("Internal cache initialization failed.", NotifyFatal), 1);
    EXPECT_EQ(analysis, 0);
    EXPECT_FALSE(Contains(Log(), "initialization done"));
}

TEST_F(EngineStartStop, TablesAreSizedFromNetSize) {
    root().SetSetupString("Subnets", "0:1a8c0:ffffff");
    root().WriteSettings("[VTLDATA]\nNetSize=100\n");
    ASSERT_TRUE(Load());
    std::atomic<int> table_nodes{0};
    std::atomic<int> cache_nodes{0};
    engine::ConnectionTablesSeam().AllocateConnectionTables = [&](int net_size) {
        table_nodes = net_size;
        return engine::DefaultConnectionTablesCalls().AllocateConnectionTables(net_size);
    };
    engine::ConnectionTablesSeam().SizeRuleMaskCache = [&](int net_size) {
        engine::DefaultConnectionTablesCalls().SizeRuleMaskCache(net_size);
        cache_nodes = net_size;
    };
    EXPECT_EQ(ServeInit(), 1);
    WaitUntil([&] { return cache_nodes != 0; });
    EXPECT_EQ(table_nodes, 100);
    EXPECT_EQ(cache_nodes, 100);
    EXPECT_EQ(engine::Tables().connections().capacity(), 6666);  // 100 x 20 is below the floor
}

TEST_F(EngineStartStop, BlockingRulesThatFailToLoadAreAWarningOnly) {
    root().SetSetupString("Subnets", "0:1a8c0:ffffff");
    ASSERT_TRUE(Load());
    engine::RulesSeam().LoadRules = [] { return false; };
    EXPECT_EQ(ServeInit(), 1);
    EXPECT_EQ(Reports::Count("Failed to load blocking rules", NotifyWarning), 1);
    EXPECT_FALSE(engine::StopEvent().IsSet());
}

TEST_F(EngineStartStop, ReadOnlyModeServesWithoutCaptureUntilStopped) {
    root().SetSetupString("Subnets", "0:1a8c0:ffffff");
    root().WriteSettings("[VTLDATA]\nReadOnlyMode=1\n");
    ASSERT_TRUE(Load());
    std::atomic<int> capture_opens{0};
    std::atomic<int> opened_read_only{-1};
    engine::CaptureSourceSeam().OpenCaptureSource = [&] {
        ++capture_opens;
        return true;
    };
    engine::EngineDatabaseSeam().Open = [&](const std::string&, bool read_only) {
        opened_read_only = read_only;
        return true;
    };
    EXPECT_EQ(ServeInit(), 1);
    engine::StopEngine();
    EXPECT_EQ(capture_opens, 0);
    EXPECT_EQ(opened_read_only, 1);
    EXPECT_FALSE(Contains(Log(), "initialization done"));
}

TEST_F(EngineStartStop, WithCaptureTheServersAndNameDiscoveryRunInOrder) {
    root().SetSetupString("Subnets", "0:1a8c0:ffffff");
    ASSERT_TRUE(Load());
    std::mutex lock;
    std::vector<std::string> calls;
    auto note = [&](const char* what) {
        std::lock_guard<std::mutex> hold(lock);
        calls.push_back(what);
    };
    engine::CaptureSourceSeam().OpenCaptureSource = [&] {
        note("open capture");
        return true;
    };
    engine::CaptureSourceSeam().CloseCaptureSource = [&] { note("close capture"); };
    engine::EngineDatabaseSeam().RunExpiry = [&] { note("expiry"); };
    engine::EngineDatabaseSeam().MarkStart = [&](bool) {
        note("mark start");
        return true;
    };
    engine::EngineDatabaseSeam().Close = [&] { note("close database"); };
    engine::NameDiscoverySeam().InitNetBios = [&] { note("netbios"); };
    std::atomic<bool> aux_ran{false};
    engine::NameDiscoverySeam().AuxRoutines = [&] {
        aux_ran = true;  // only once the tables exist
        engine::StopEvent().Wait(rt::kInfinite);
        return 0;
    };
    std::atomic<bool> lpc_stopped{false};
    engine::ServicesSeam().StartLPC = [&] {
        WaitUntil([&] { return lpc_stopped.load(); });
        return 0;
    };
    engine::ServicesSeam().StopLPC = [&] {
        note("stop lpc");
        lpc_stopped = true;
    };

    EXPECT_EQ(ServeInit(), 1);
    WaitUntil([&] { return aux_ran.load(); });
    engine::StopEngine();
    const std::vector<std::string> expected = {"open capture", "expiry",   "mark start",
                                               "netbios",      "close capture", "stop lpc",
                                               "close database"};
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(engine::Settings().ShowLastData, 0);
}

TEST_F(EngineStartStop, SlotThreadThatDoesNotEndInTimeIsAbandoned) {
    auto clock = std::make_shared<rt::FakeClock>();
    rt::ScopedClock in_force(clock);
    root().SetSetupString("Subnets", "0:1a8c0:ffffff");
    ASSERT_TRUE(Load());
    std::atomic<bool> release{false};
    std::atomic<bool> ended{false};
    engine::ServicesSeam().GetRPC = [&] {  // a listener that does not heed the stop
        WaitUntil([&] { return release.load(); });
        ended = true;
        return 0;
    };
    ASSERT_EQ(ServeInit(), 1);

    std::atomic<bool> stop_returned{false};
    std::thread host([&] {
        engine::StopEngine();
        stop_returned = true;
    });
    clock->WaitForSleepers(1);  // the shutdown waits 15 seconds for the listener
    clock->AdvanceMilliseconds(15'000);
    WaitUntil([] { return engine::ShutdownCompleted(); });
    EXPECT_FALSE(ended);
    clock->WaitForSleepers(1);  // then up to 5 seconds for the remaining threads
    clock->AdvanceMilliseconds(5'000);
    host.join();
    EXPECT_TRUE(stop_returned);
    EXPECT_FALSE(ended);  // abandoned, not cut off
    release = true;
    WaitUntil([&] { return ended.load(); });
}

}  // namespace
