// The whole monitor's throughput and peak memory on large captures, against other tools on the
// same file in the same run. For each capture: vtlsrv plays it unpaced and the engine reads and
// decodes it from the capture device, once with one analysis thread and once with two (MultiCPU
// 1 and 2); then `ndpiReader -q` and `tcpdump -r FILE -w /dev/null` each read the same file. Each
// is timed as a whole run, start-up included; the engine's rate is printed as a ratio to each
// tool's, with the peak memory (VmHWM) of the engine's and vtlsrv's processes.
//
// Captures (written here, none kept unless --keep):
//   office  a busy office LAN (tests/fixtures/office_lan/busy_office.h), --office-frames long;
//           with --long F also F times as long, played from a pipe as it is written, to hold the
//           peak memory against the 1x run's
//   mix     the new-identity mix of --hosts hosts and --sites sites, --mix-frames long
//   shared  the shared Ethernet captures concatenated to at least --shared-frames frames
// The engine runs with the settings of a foreign capture (no name queries, no route tracing, no
// block messages) and, where the process may, in a network namespace of its own.
//
//   engine_throughput_bench [--only office,mix,shared] [--threads 1,2] [--office-frames N]
//       [--long F] [--mix-frames N] [--hosts N] [--sites N] [--shared-frames N] [--tshark]
//       [--keep DIR]

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/throughput/bench_captures.h"
#include "bench/throughput/engine_run.h"
#include "platform/process/child_process.h"

namespace {

using Clock = std::chrono::steady_clock;
using platform::process::ChildProcess;

struct Options {
    std::vector<std::string> only = {"office", "mix", "shared"};
    std::vector<int> threads = {1, 2};
    std::uint64_t office_frames = 1'000'000;
    int office_workstations = 40;
    int office_sites = 400;
    int long_factor = 0;
    std::uint64_t mix_frames = 400'000;
    std::uint32_t hosts = 2000;
    std::uint32_t sites = 50000;
    std::uint64_t shared_frames = 1'000'000;
    bool tshark = false;
    std::string keep;
};

std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, ',');) {
        if (!part.empty()) parts.push_back(part);
    }
    return parts;
}

bool Wanted(const Options& o, const std::string& name) {
    return std::find(o.only.begin(), o.only.end(), name) != o.only.end();
}

// Runs a program to its end with its output discarded; the seconds it took, none when it could
// not be run or failed.
std::optional<double> TimeProgram(const std::string& program, const std::vector<std::string>& args) {
    const int null_fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    const int saved_out = ::dup(1);
    const int saved_err = ::dup(2);
    std::fflush(stdout);
    std::fflush(stderr);
    ::dup2(null_fd, 1);
    ::dup2(null_fd, 2);
    ChildProcess child;
    const Clock::time_point start = Clock::now();
    const int started = child.Start(program, args);
    ::dup2(saved_out, 1);
    ::dup2(saved_err, 2);
    ::close(saved_out);
    ::close(saved_err);
    ::close(null_fd);
    if (started != 0) return std::nullopt;
    child.Wait();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (!child.status().exited || child.status().code != 0) return std::nullopt;
    return seconds;
}

struct ToolTimes {
    std::optional<double> ndpi;
    std::optional<double> tcpdump;
    std::optional<double> tshark;
};

void PrintTool(const char* what, std::optional<double> seconds, std::uint64_t frames) {
    if (!seconds) {
        std::printf("  %-36s not run (missing or failed)\n", what);
        return;
    }
    std::printf("  %-36s %8.2f s %11.0f frames/s\n", what, *seconds, static_cast<double>(frames) / *seconds);
}

void PrintRatio(const char* tool, double engine_seconds, std::optional<double> tool_seconds) {
    if (tool_seconds) std::printf("  engine/%s %.2f", tool, *tool_seconds / engine_seconds);
}

// The engine's runs on one file, then the tools'; the engine's peak memory of each run, by
// thread count, for the comparison of lengths.
std::vector<std::optional<bench::EngineRun>> Measure(const Options& o, const bench::CaptureFile& file,
                                                     const std::filesystem::path& work) {
    std::printf("\n%s: %llu frames, %.1f MB\n", file.description.c_str(), static_cast<unsigned long long>(file.frames),
                static_cast<double>(std::filesystem::file_size(file.path)) / 1e6);
    std::fflush(stdout);
    std::vector<std::optional<bench::EngineRun>> runs;
    for (const int threads : o.threads) runs.push_back(bench::RunEngine(work / "root", file.path, threads));

    ToolTimes tools;
    tools.ndpi = TimeProgram("ndpiReader", {"-i", file.path.string(), "-q"});
    tools.tcpdump = TimeProgram("tcpdump", {"-r", file.path.string(), "-w", "/dev/null"});
    if (o.tshark) tools.tshark = TimeProgram("tshark", {"-n", "-r", file.path.string(), "-q", "-z", "conv,ip"});

    for (std::size_t i = 0; i < runs.size(); ++i) {
        const std::string what = "vtlsrv + engine, " + std::to_string(o.threads[i]) +
                                 (o.threads[i] == 1 ? " analysis thread" : " analysis threads");
        if (!runs[i]) {
            std::printf("  %-36s failed\n", what.c_str());
            continue;
        }
        const bench::EngineRun& run = *runs[i];
        std::printf("  %-36s %8.2f s %11.0f frames/s", what.c_str(), run.seconds,
                    static_cast<double>(file.frames) / run.seconds);
        PrintRatio("ndpiReader", run.seconds, tools.ndpi);
        PrintRatio("tcpdump", run.seconds, tools.tcpdump);
        if (o.tshark) PrintRatio("tshark", run.seconds, tools.tshark);
        std::printf("\n  %-36s VmHWM engine %.1f MB, vtlsrv %.1f MB; processor time engine %.2f s, vtlsrv %.2f s\n", "",
                    static_cast<double>(run.engine_peak_kb) / 1024, static_cast<double>(run.vtlsrv_peak_kb) / 1024,
                    run.engine_cpu_seconds, run.vtlsrv_cpu_seconds);
    }
    PrintTool("ndpiReader -q", tools.ndpi, file.frames);
    PrintTool("tcpdump -r FILE -w /dev/null", tools.tcpdump, file.frames);
    if (o.tshark) PrintTool("tshark -q -z conv,ip", tools.tshark, file.frames);
    std::fflush(stdout);
    return runs;
}

// The office capture `factor` times as long, played once per thread count, never on disk: each
// run reads it from a named pipe while another thread writes it (at ten times a million frames it
// would take gigabytes). Only the peak memory counts here; the rate is the writer's as much as the
// engine's, so it is printed without the tools'.
std::vector<std::optional<bench::EngineRun>> MeasureStreamed(const Options& o, const std::filesystem::path& work) {
    const std::uint64_t frames = o.office_frames * static_cast<std::uint64_t>(o.long_factor);
    const std::filesystem::path pipe = work / "office-long.pcap";
    std::printf("\nbusy office %dx as long (%llu frames), played from a pipe as it is written:\n", o.long_factor,
                static_cast<unsigned long long>(frames));
    std::fflush(stdout);
    std::vector<std::optional<bench::EngineRun>> runs;
    for (const int threads : o.threads) {
        std::error_code ec;
        std::filesystem::remove(pipe, ec);
        if (::mkfifo(pipe.c_str(), 0600) != 0) {
            std::printf("  cannot make the pipe %s\n", pipe.c_str());
            runs.emplace_back();
            continue;
        }
        std::atomic<bool> written{false};
        std::atomic<bool> done{false};
        std::thread writer([&] {
            // A reader gone early makes the writes fail with EPIPE rather than end the benchmark.
            sigset_t pipe_signal;
            sigemptyset(&pipe_signal);
            sigaddset(&pipe_signal, SIGPIPE);
            pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
            written = bench::WriteOfficeCapture(pipe, o.office_frames * static_cast<std::uint64_t>(o.long_factor),
                                                o.office_workstations, o.office_sites)
                          .has_value();
            done = true;
        });
        std::optional<bench::EngineRun> run = bench::RunEngine(work / "root", pipe, threads);
        // A run that failed may leave the writer waiting for a reader, or with a full pipe: read
        // and drop what it writes until it gives up.
        while (!done) {
            const int fd = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                char sink[65536];
                while (::read(fd, sink, sizeof sink) > 0) {
                }
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        writer.join();
        std::filesystem::remove(pipe, ec);
        const std::string what = "vtlsrv + engine, " + std::to_string(threads) +
                                 (threads == 1 ? " analysis thread" : " analysis threads");
        if (!run || !written) {
            std::printf("  %-36s failed\n", what.c_str());
            runs.emplace_back();
            continue;
        }
        std::printf("  %-36s %8.2f s %11.0f frames/s (the writer's pace too)\n", what.c_str(), run->seconds,
                    static_cast<double>(frames + bench::kSentinels) / run->seconds);
        std::printf("  %-36s VmHWM engine %.1f MB, vtlsrv %.1f MB; processor time engine %.2f s, vtlsrv %.2f s\n", "",
                    static_cast<double>(run->engine_peak_kb) / 1024, static_cast<double>(run->vtlsrv_peak_kb) / 1024,
                    run->engine_cpu_seconds, run->vtlsrv_cpu_seconds);
        std::fflush(stdout);
        runs.push_back(run);
    }
    return runs;
}

void Remove(const Options& o, const std::filesystem::path& path) {
    std::error_code ec;
    if (o.keep.empty()) std::filesystem::remove(path, ec);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--engine-child") == 0) return bench::EngineChildMain(argc, argv);

    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : "";
        const auto number = [&] { return std::strtoull(argv[++i], nullptr, 10); };
        if (option == "--tshark") {
            o.tshark = true;
        } else if (i + 1 >= argc) {
            std::fprintf(stderr, "engine_throughput_bench: %s needs a value\n", option.c_str());
            return 2;
        } else if (option == "--only") {
            o.only = Split(argv[++i]);
        } else if (option == "--threads") {
            o.threads.clear();
            for (const std::string& t : Split(argv[++i])) o.threads.push_back(std::clamp(std::stoi(t), 1, 2));
        } else if (option == "--office-frames" || option == "--frames") {
            o.office_frames = number();
        } else if (option == "--long") {
            o.long_factor = static_cast<int>(number());
        } else if (option == "--mix-frames") {
            o.mix_frames = number();
        } else if (option == "--hosts") {
            o.hosts = std::max(1u, static_cast<std::uint32_t>(number()));
        } else if (option == "--sites") {
            o.sites = std::max(1u, static_cast<std::uint32_t>(number()));
        } else if (option == "--shared-frames") {
            o.shared_frames = number();
        } else if (option == "--keep") {
            o.keep = argv[++i];
        } else {
            std::fprintf(stderr, "engine_throughput_bench: unknown option %s (value %s)\n", option.c_str(), value);
            return 2;
        }
    }
    // The engine's threads and vtlsrv inherit the namespace; the settings hold either way.
    const bool isolated = ::unshare(CLONE_NEWNET) == 0;

    std::filesystem::path work;
    if (o.keep.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "vtl-throughput-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) return 1;
        work = pattern;
    } else {
        work = o.keep;
        std::filesystem::create_directories(work);
    }
    std::printf("engine throughput: %u processors%s\n", std::thread::hardware_concurrency(),
                isolated ? "; engine in a network namespace of its own" : "");

    bool ok = true;
    const auto runs_ok = [&](const std::vector<std::optional<bench::EngineRun>>& runs) {
        for (const auto& run : runs) ok = ok && run.has_value();
    };
    if (Wanted(o, "office")) {
        const auto file = bench::WriteOfficeCapture(work / "office.pcap", o.office_frames, o.office_workstations, o.office_sites);
        if (!file) return 1;
        const auto base = Measure(o, *file, work);
        runs_ok(base);
        Remove(o, file->path);
        if (o.long_factor > 1) {
            const auto runs = MeasureStreamed(o, work);
            runs_ok(runs);
            std::printf("\n%dx the office capture's length, peak memory against the 1x run:\n", o.long_factor);
            for (std::size_t i = 0; i < runs.size() && i < base.size(); ++i) {
                if (!runs[i] || !base[i] || base[i]->engine_peak_kb == 0 || base[i]->vtlsrv_peak_kb == 0) continue;
                std::printf("  %d analysis thread(s): engine %.3f, vtlsrv %.3f\n", o.threads[i],
                            static_cast<double>(runs[i]->engine_peak_kb) / static_cast<double>(base[i]->engine_peak_kb),
                            static_cast<double>(runs[i]->vtlsrv_peak_kb) / static_cast<double>(base[i]->vtlsrv_peak_kb));
            }
        }
    }
    if (Wanted(o, "mix")) {
        const auto file = bench::WriteMixCapture(work / "mix.pcap", o.mix_frames, o.hosts, o.sites);
        if (!file) return 1;
        runs_ok(Measure(o, *file, work));
        Remove(o, file->path);
    }
    if (Wanted(o, "shared")) {
        const auto file = bench::WriteSharedCapture(work / "shared.pcap", o.shared_frames);
        if (file) {
            runs_ok(Measure(o, *file, work));
            Remove(o, file->path);
        } else {
            std::printf("\nshared captures: none found\n");
        }
    }
    if (o.keep.empty()) std::filesystem::remove_all(work);
    return ok ? 0 : 1;
}
