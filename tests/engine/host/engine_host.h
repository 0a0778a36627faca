#pragma once
// A test host for the engine library as the service host and the console run it: loads
// libVtlData.so by name (beside the test program) through the process layer, binds the exports,
// and records every callback. Set up the machine root before Load(): the library reads it while
// it loads. End-to-end tests of later Parts use it.
//
// The engine starts once per load of its library, and a library is never unloaded under the
// threads it started, so every Load() of a process after the first loads a fresh copy of the
// library; each stays loaded until the process ends.

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "include/vtldata/vtldata.h"
#include "platform/process/shared_library.h"

namespace engine_test {

struct HostReport {
    std::string text;
    int type = -1;
};

class EngineHost {
public:
    EngineHost() = default;
    ~EngineHost();
    EngineHost(const EngineHost&) = delete;
    EngineHost& operator=(const EngineHost&) = delete;

    // Loads the library and binds every export; false with error() set.
    bool Load();
    // Forgets the library; it stays loaded.
    void Unload();
    const std::string& error() const { return error_; }

    // VtlServInit with the recording callback, and QsnVtlDataCleanup.
    int32_t Start();
    void Stop();

    // The exports.
    VtlServInitFunction VtlServInit = nullptr;
    QsnVtlDataInitFunction QsnVtlDataInit = nullptr;
    QsnVtlDataCleanupFunction QsnVtlDataCleanup = nullptr;
    QsnIsCorrectDBPasswordFunction QsnIsCorrectDBPassword = nullptr;
    QsnDbTimeFunction QSN_DB_TIMESTAMP = nullptr;
    QsnDbTimeFunction QSN_DB_TIMEDURATION = nullptr;
    QsnLookupSubnetsFunction QsnLookupSubnets = nullptr;
    QsnGetSubnetsFunction QsnGetSubnets = nullptr;
    QsnSetSubnetsFunction QsnSetSubnets = nullptr;

    // Binds another export of the library by name (later Parts' exports).
    void* Find(const std::string& name) { return library_.Find(name); }

    // The host callback the host passes; records each report, then runs the action set.
    static int32_t Callback(const char* text, int32_t type);
    static std::vector<HostReport> Reports();
    static void ClearReports();
    static void OnReport(std::function<void(const HostReport&)> action);

private:
    platform::process::SharedLibrary library_;
    std::string error_;
    std::string copy_;  // the fresh copy this load took, removed at Unload()
};

}  // namespace engine_test
