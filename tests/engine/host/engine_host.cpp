#include "tests/engine/host/engine_host.h"

#include <stdlib.h>

#include <filesystem>

#include "platform/process/program_lookup.h"
#include "tests/support/machine_root.h"

namespace engine_test {
namespace {

std::mutex& ReportLock() {
    static std::mutex lock;
    return lock;
}

std::vector<HostReport>& ReportList() {
    static std::vector<HostReport> list;
    return list;
}

std::function<void(const HostReport&)>& Action() {
    static std::function<void(const HostReport&)> action;
    return action;
}

constexpr char kLibrary[] = "libVtlData.so";

// The first load of a process takes the library by name; later ones a copy of their own.
std::mutex& LoadLock() {
    static std::mutex lock;
    return lock;
}
int& LoadCount() {
    static int count = 0;
    return count;
}

std::string FreshCopy(std::string* error) {
    const std::string original = platform::process::FindBesideRunningProgram(kLibrary);
    if (original.empty()) {
        *error = std::string(kLibrary) + " is not beside the test program";
        return {};
    }
    std::string dir = (std::filesystem::temp_directory_path() / "vtl-host-XXXXXX").string();
    if (mkdtemp(dir.data()) == nullptr) {
        *error = "cannot make a folder for a copy of " + original;
        return {};
    }
    const std::string copy = dir + "/" + kLibrary;
    std::error_code ec;
    std::filesystem::copy_file(original, copy, ec);
    if (ec) {
        *error = "cannot copy " + original + ": " + ec.message();
        return {};
    }
    return copy;
}

template <typename F>
bool Bind(platform::process::SharedLibrary& library, const char* name, F* out, std::string* error) {
    *out = library.FindFunction<F>(name);
    if (*out == nullptr && error->empty()) *error = library.error();
    return *out != nullptr;
}

}  // namespace

EngineHost::~EngineHost() { Unload(); }

bool EngineHost::Load() {
    error_.clear();
    test_support::KeepNameQueriesOff();
    std::string name = kLibrary;
    {
        std::lock_guard<std::mutex> hold(LoadLock());
        if (LoadCount()++ > 0) {
            copy_ = FreshCopy(&error_);
            if (copy_.empty()) return false;
            name = copy_;
        }
    }
    if (!library_.Open(name)) {
        error_ = library_.error();
        return false;
    }
    bool ok = Bind(library_, "VtlServInit", &VtlServInit, &error_);
    ok = Bind(library_, "QsnVtlDataInit", &QsnVtlDataInit, &error_) && ok;
    ok = Bind(library_, "QsnVtlDataCleanup", &QsnVtlDataCleanup, &error_) && ok;
    ok = Bind(library_, "QsnIsCorrectDBPassword", &QsnIsCorrectDBPassword, &error_) && ok;
    ok = Bind(library_, "QSN_DB_TIMESTAMP", &QSN_DB_TIMESTAMP, &error_) && ok;
    ok = Bind(library_, "QSN_DB_TIMEDURATION", &QSN_DB_TIMEDURATION, &error_) && ok;
    ok = Bind(library_, "QsnLookupSubnets", &QsnLookupSubnets, &error_) && ok;
    ok = Bind(library_, "QsnGetSubnets", &QsnGetSubnets, &error_) && ok;
    ok = Bind(library_, "QsnSetSubnets", &QsnSetSubnets, &error_) && ok;
    return ok;
}

void EngineHost::Unload() {
    if (!library_.is_open()) return;
    library_.KeepLoaded();
    if (!copy_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(std::filesystem::path(copy_).parent_path(), ec);
        copy_.clear();
    }
    VtlServInit = nullptr;
    QsnVtlDataInit = nullptr;
    QsnVtlDataCleanup = nullptr;
}

int32_t EngineHost::Start() { return VtlServInit(&EngineHost::Callback); }

void EngineHost::Stop() { QsnVtlDataCleanup(); }

int32_t EngineHost::Callback(const char* text, int32_t type) {
    HostReport report{text != nullptr ? text : "", type};
    std::function<void(const HostReport&)> action;
    {
        std::lock_guard<std::mutex> hold(ReportLock());
        ReportList().push_back(report);
        action = Action();
    }
    if (action) action(report);
    return 0;
}

std::vector<HostReport> EngineHost::Reports() {
    std::lock_guard<std::mutex> hold(ReportLock());
    return ReportList();
}

void EngineHost::ClearReports() {
    std::lock_guard<std::mutex> hold(ReportLock());
    ReportList().clear();
    Action() = nullptr;
}

void EngineHost::OnReport(std::function<void(const HostReport&)> action) {
    std::lock_guard<std::mutex> hold(ReportLock());
    Action() = std::move(action);
}

}  // namespace engine_test
