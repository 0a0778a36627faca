#pragma once
// A test that loads and starts the engine inside the test program (linked with vtldata_core),
// from its own machine root, with every seam put back and every host report recorded.

#include <gtest/gtest.h>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "dblib/database_version.h"
#include "dblib/vtldbase_schema.h"
#include "engine/core/engine_lifecycle.h"
#include "engine/core/engine_load.h"
#include "engine/core/engine_log.h"
#include "engine/core/engine_state.h"
#include "engine/core/host_reports.h"
#include "engine/core/time_now.h"
#include "engine/net/local_addresses.h"
#include "engine/net/subnet_table.h"
#include "platform/net/interfaces.h"
#include "platform/runtime/live_threads.h"
#include "tests/engine/support/seam_doubles.h"
#include "tests/support/machine_root.h"

namespace engine_test {

struct Report {
    std::string text;
    int type = -1;
    bool stop_set_before = false;  // the stop event was set when the callback ran
    std::string log_before;        // the engine log as the callback saw it
};

// What the host's callback saw. The callback is a plain function, so the recorder is global.
class Reports {
public:
    static int32_t Callback(const char* text, int32_t type) {
        Report r;
        r.text = text;
        r.type = type;
        r.stop_set_before = engine::StopEvent().IsSet();
        r.log_before = ReadFile(engine::EngineLogPath());
        std::function<void(const Report&)> action;
        {
            std::lock_guard<std::mutex> hold(lock());
            list().push_back(r);
            action = on_report();
        }
        changed().notify_all();
        if (action) action(r);
        return 0;
    }

    static std::vector<Report> All() {
        std::lock_guard<std::mutex> hold(lock());
        return list();
    }
    static int Count(const std::string& text, int type) {
        int n = 0;
        for (const Report& r : All()) n += (r.text == text && r.type == type) ? 1 : 0;
        return n;
    }
    // Runs on the reporting thread inside the callback, after the report was recorded.
    static void OnReport(std::function<void(const Report&)> action) {
        std::lock_guard<std::mutex> hold(lock());
        on_report() = std::move(action);
    }
    static void Clear() {
        std::lock_guard<std::mutex> hold(lock());
        list().clear();
        on_report() = nullptr;
    }

    static std::string ReadFile(const std::string& path) {
        if (path.empty()) return {};
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

private:
    static std::mutex& lock() {
        static std::mutex m;
        return m;
    }
    static std::condition_variable& changed() {
        static std::condition_variable c;
        return c;
    }
    static std::vector<Report>& list() {
        static std::vector<Report> l;
        return l;
    }
    static std::function<void(const Report&)>& on_report() {
        static std::function<void(const Report&)> f;
        return f;
    }
};

// Waits (in real time, without a limit the test asserts on) until `done` holds.
inline void WaitUntil(const std::function<bool()>& done) {
    while (!done()) usleep(1000);
}

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        original_dir_ = std::filesystem::current_path();
        Forget();
        Reports::Clear();
        machine_root_ = std::make_unique<test_support::ScopedMachineRoot>();
        // The database as the database tools make it: the engine only opens its identity tables.
        if (with_database_) {
            ASSERT_EQ(dblib::CreateDatabase(machine_root_->ProgramDir() + "/VTLDBASE.MDB"),
                      platform::dao::kOk);
            machine_root_->SetSetupDword("Database Version", dblib::MakeVersionWord(
                                                                 dblib::kJetDatabase, dblib::kCurrentSubVersion));
        }
        // A machine with one adapter unless a test says otherwise.
        interfaces_ = std::make_unique<platform::net::ScopedInterfaceList>(
            std::vector<platform::net::Interface>{});
        // A test machine has no capture device: the start finds no capture and reports nothing.
        // Tests of the capture source put its default back (seams_ keeps it).
        engine::CaptureSourceSeam().OpenCaptureSource = [] { return false; };
        // Nor does it listen for consoles: the console server's own tests run its listener.
        engine::ServicesSeam().GetRPC = [] {
            return engine::StopEvent().Wait(platform::runtime::kInfinite), 0;
        };
    }

    void TearDown() override {
        engine::StopEngine();
        if (engine::EngineStarted()) WaitUntil([] { return engine::ShutdownCompleted(); });
        // The next test resets the stop event: let every engine thread see this one first.
        WaitUntil([] { return platform::runtime::LiveThreadCount() == 0; });
        Reports::Clear();
        Forget();
        interfaces_.reset();
        std::filesystem::current_path(original_dir_);
        machine_root_.reset();
    }

    // Loads the engine as the library load does; the test may set registry values and the
    // settings file before.
    bool Load() {
        test_support::KeepNameQueriesOff();
        return engine::LoadEngine();
    }

    // VtlServInit with the recording callback.
    int ServeInit() {
        test_support::KeepNameQueriesOff();
        return engine::ServeInit(&Reports::Callback);
    }

    void SetInterfaces(std::vector<platform::net::Interface> list) {
        interfaces_.reset();
        interfaces_ = std::make_unique<platform::net::ScopedInterfaceList>(std::move(list));
    }

    std::string Log() const { return Reports::ReadFile(engine::EngineLogPath()); }

    test_support::ScopedMachineRoot& root() { return *machine_root_; }

    ScopedSeams seams_;
    // Whether SetUp makes VTLDBASE.MDB with its identity tables (tests of the database object
    // make their own).
    bool with_database_ = true;

private:
    static void Forget() {
        engine::ResetEngineForTests();
        engine::ForgetEngineLoad();
        engine::RegisterStatusCallback(nullptr);
        engine::LocalSubnets().Clear();
        engine::ResetLocalAddresses();
        engine::ForgetTimeNow();
    }

    std::filesystem::path original_dir_;
    std::unique_ptr<test_support::ScopedMachineRoot> machine_root_;
    std::unique_ptr<platform::net::ScopedInterfaceList> interfaces_;
};

}  // namespace engine_test
