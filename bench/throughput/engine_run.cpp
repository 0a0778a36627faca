#include "bench/throughput/engine_run.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "bench/throughput/bench_captures.h"
#include "dblib/vtldbase_schema.h"
#include "engine/core/connection_tables_seam.h"
#include "engine/core/engine_lifecycle.h"
#include "engine/core/engine_load.h"
#include "engine/tables/connection_table.h"
#include "include/capture/device_protocol.h"
#include "platform/capture/offline_settings.h"
#include "platform/fs/machine_root.h"
#include "platform/process/child_process.h"
#include "platform/registry/registry.h"

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;
using platform::process::ChildProcess;

// Bounds that only keep a broken run from hanging.
constexpr std::chrono::seconds kServeLimit{30};
constexpr std::chrono::minutes kRunLimit{30};
constexpr std::chrono::milliseconds kPoll{2};

bool DeviceServed() {
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, capture::DeviceSocketPath().c_str(), sizeof address.sun_path - 1);
    const bool served = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return served;
}

// VmHWM of a running process in kB; 0 when it cannot be read.
std::uint64_t PeakMemoryKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::strtoull(line.c_str() + 6, nullptr, 10);
    }
    return 0;
}

// Processor time (user and system) of a running process so far, in seconds.
double CpuSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    // The fields after the command name, which is in parentheses and may hold blanks.
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(text.substr(close + 1));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; fields >> field; ++i) {
        if (i == 14) utime = std::strtoull(field.c_str(), nullptr, 10);
        if (i == 15) {
            stime = std::strtoull(field.c_str(), nullptr, 10);
            break;
        }
    }
    return static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// The machine root of one run: registry, run/ and program directory, with the offline adapter
// and the settings of a foreign capture.
bool SetUpMachineRoot(const std::filesystem::path& root, const std::filesystem::path& capture, int multi_cpu) {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    std::filesystem::create_directories(root / "run", ec);
    std::filesystem::create_directories(root / "program", ec);
    ::setenv(platform::fs::kMachineRootVariable, root.c_str(), 1);
    platform::registry::Key setup;
    if (platform::registry::Key::Create(platform::registry::kSetupKey, &setup) != platform::fs::Error::kSuccess) return false;
    // 10.0.0.0/8 is the LAN; the address and mask are numbers of the address bytes in memory order.
    const bool set = setup.SetString(platform::registry::kProgramDirectoryValue, (root / "program").string()) ==
                         platform::fs::Error::kSuccess &&
                     setup.SetString("Subnets", "0:a:ff") == platform::fs::Error::kSuccess &&
                     setup.SetDword("MultiCPU", static_cast<std::uint32_t>(multi_cpu)) == platform::fs::Error::kSuccess &&
                     setup.SetString(platform::capture::kAdapterPcapFileValue, capture.string()) ==
                         platform::fs::Error::kSuccess &&
                     setup.SetDword(platform::capture::kAdapterPcapPacedValue, 0) == platform::fs::Error::kSuccess;
    // The database as the database tools make it: the engine only opens its identity tables.
    const bool database = dblib::CreateDatabase((root / "program" / "VTLDBASE.MDB").string()) == platform::dao::kOk;
    std::ofstream settings(root / "program" / "vtldata.ini");
    settings << "[VTLDATA]\nEnableDNSQuery=0\nSendBlockMessage=0\nSendHttpBlockMessage=0\n"
                "[Name Discovery]\nActive Queries=0\n"
                "[Network Map]\nEnable=0\nMap Locals=0\nMap Sites=0\n";
    return set && database && settings.good();
}

bool SentinelsCounted() {
    engine::ConnectionTable::Locked table(engine::Tables().connections());
    for (int i = 0; i < kSentinels; ++i) {
        const std::int32_t slot = table.Find(SentinelKey(i));
        if (slot < 0 || table.entry(slot).volume1 == 0) return false;
    }
    return true;
}

int32_t Report(const char* text, int32_t type) {
    std::fprintf(stderr, "engine report %d: %s\n", type, text);
    return 0;
}

}  // namespace

std::optional<EngineRun> RunEngine(const std::filesystem::path& root, const std::filesystem::path& capture,
                                   int multi_cpu) {
    if (!SetUpMachineRoot(root, capture, multi_cpu)) {
        std::fprintf(stderr, "cannot set up the machine root %s\n", root.c_str());
        return std::nullopt;
    }
    ChildProcess vtlsrv;
    if (vtlsrv.Start(platform::fs::BesideExecutable("vtlsrv"), {}) != 0) return std::nullopt;
    const Clock::time_point serve_deadline = Clock::now() + kServeLimit;
    while (!DeviceServed()) {
        if (Clock::now() > serve_deadline || vtlsrv.Wait(20) == ChildProcess::WaitResult::kEnded) {
            std::fprintf(stderr, "vtlsrv does not serve the capture device\n");
            vtlsrv.End();
            vtlsrv.Wait();
            return std::nullopt;
        }
    }

    const std::filesystem::path result_file = root / "engine-seconds";
    ChildProcess engine;
    std::optional<EngineRun> run;
    if (engine.Start(platform::fs::BesideExecutable("engine_throughput_bench"), {"--engine-child", result_file.string()}) == 0) {
        const Clock::time_point deadline = Clock::now() + kRunLimit;
        std::error_code ec;
        while (!std::filesystem::exists(result_file, ec) && Clock::now() < deadline &&
               engine.Wait(static_cast<int>(kPoll.count())) == ChildProcess::WaitResult::kTimedOut) {
        }
        double seconds = 0;
        std::ifstream result(result_file);
        if (result >> seconds) {
            // Both still run: their peaks are read before they end.
            run = EngineRun{seconds, PeakMemoryKb(engine.pid()), PeakMemoryKb(vtlsrv.pid()), CpuSeconds(engine.pid()),
                            CpuSeconds(vtlsrv.pid())};
        }
        if (!engine.ended()) {
            ::kill(engine.pid(), SIGTERM);
            if (engine.Wait(120000) != ChildProcess::WaitResult::kEnded) {
                engine.End();
                engine.Wait();
            }
        }
        // The engine's peak as its process saw it after the stop, when it could tell.
        std::uint64_t peak_kb = 0;
        std::ifstream peak(result_file.string() + ".peak");
        if (run && peak >> peak_kb && peak_kb > run->engine_peak_kb) run->engine_peak_kb = peak_kb;
    }
    ::kill(vtlsrv.pid(), SIGTERM);
    vtlsrv.Wait();
    return run;
}

int EngineChildMain(int argc, char** argv) {
    if (argc < 3) return 2;
    const std::string result_file = argv[2];
    // SIGTERM ends the wait below; it must not end the process before the engine has stopped.
    sigset_t term;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &term, nullptr);

    int code = 1;
    if (engine::LoadEngine()) {
        const Clock::time_point start = Clock::now();
        if (engine::ServeInit(&Report) == 1) {
            const Clock::time_point deadline = start + kRunLimit;
            while (!SentinelsCounted() && Clock::now() < deadline) std::this_thread::sleep_for(kPoll);
            if (SentinelsCounted()) {
                const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
                const std::string partial = result_file + ".part";
                std::FILE* out = std::fopen(partial.c_str(), "w");
                if (out != nullptr) {
                    std::fprintf(out, "%.6f\n", seconds);
                    std::fclose(out);
                    std::rename(partial.c_str(), result_file.c_str());
                    code = 0;
                    timespec limit{static_cast<time_t>(std::chrono::seconds(kRunLimit).count()), 0};
                    sigtimedwait(&term, nullptr, &limit);
                }
            }
        }
        engine::StopEngine();
        // The run's whole peak, its stop included: the last statistics update and the access
        // log's flush happen there, and a short capture may end before the first minute's update.
        if (code == 0) {
            const std::string partial = result_file + ".peak.part";
            std::FILE* out = std::fopen(partial.c_str(), "w");
            if (out != nullptr) {
                std::fprintf(out, "%llu\n", static_cast<unsigned long long>(PeakMemoryKb(::getpid())));
                std::fclose(out);
                std::rename(partial.c_str(), (result_file + ".peak").c_str());
            }
        }
    }
    return code;
}

}  // namespace bench
