// demo_machine: the C++ half of tools/demo, working on the machine root $VANTREL_ROOT.
//
//   demo_machine setup --program-dir DIR (--pcap FILE | --iface NAME) [--subnets LIST]
//                      [--web-port N] [--monitor]
//       makes the machine: Setup key, settings, services (see machine_setup.h); --web-port has
//       the engine run the web server on port N (0: a free one), --monitor keeps the settings a
//       machine monitoring its own LAN has (no demo settings, no recording)
//   demo_machine run [--frames N] [--live] [--serve] [--summary FILE]
//       starts vtlsrv and Vtldbase, follows the engine until it has taken the capture, stops both;
//       with --serve the monitor keeps running, its ways in printed, until SIGINT or SIGTERM. The
//       last line (to FILE when given) gives the frames and blocks the engine took, the seconds
//       from the first to the last and the rate
//   demo_machine start
//       starts vtlsrv and Vtldbase, prints the monitor's ways in and leaves it running
//   demo_machine busiest [--names FILE] [--top N]
//       the busiest connections of the program directory's VTLDBASE.VR
//   demo_machine stop
//       stops Vtldbase (which ends its web server) and vtlsrv where they still run
//   demo_machine count FILE
//       the frames of a pcap file

#include <pcap/pcap.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tools/demo_support/machine_setup.h"
#include "tools/demo_support/served_machine.h"
#include "tools/demo_support/service_run.h"
#include "tools/demo_support/stats_summary.h"
#include "tools/demo_support/subnets_text.h"

namespace {

constexpr char kStatsFile[] = "VTLDBASE.VR";

int Usage() {
    std::fprintf(stderr,
                 "usage: demo_machine setup --program-dir DIR (--pcap FILE | --iface NAME) [--subnets LIST]\n"
                 "                          [--web-port N] [--monitor]\n"
                 "       demo_machine run [--frames N] [--live] [--serve] [--summary FILE]\n"
                 "       demo_machine start\n"
                 "       demo_machine busiest [--names FILE] [--top N]\n"
                 "       demo_machine stop\n"
                 "       demo_machine count FILE\n");
    return 2;
}

// "--name value" pairs and lone "--flag"s after the command.
std::map<std::string, std::string> Options(int argc, char** argv, const std::vector<std::string>& flags) {
    std::map<std::string, std::string> options;
    for (int i = 2; i < argc; ++i) {
        const std::string name = argv[i];
        if (std::find(flags.begin(), flags.end(), name) != flags.end()) {
            options[name] = "1";
        } else if (name.rfind("--", 0) == 0 && i + 1 < argc) {
            options[name] = argv[++i];
        } else {
            options["?"] = name;
        }
    }
    return options;
}

std::string Absolute(const std::string& path) { return std::filesystem::absolute(path).lexically_normal().string(); }

// The link types the capture driver takes, as libpcap numbers them.
constexpr int kLinkEthernet = 1;    // DLT_EN10MB
constexpr int kLinkTokenRing = 6;   // DLT_IEEE802
constexpr int kLinkFddi = 10;       // DLT_FDDI

// Sets the medium of the played file from its link type; false with a reason when the file cannot
// be read or holds frames of a link the capture driver does not take.
bool SetMediumFromFile(demo::MachineSetup& setup, std::string* error) {
    char text[PCAP_ERRBUF_SIZE] = {};
    pcap_t* file = pcap_open_offline(setup.pcap_file.c_str(), text);
    if (file == nullptr) {
        *error = text;
        return false;
    }
    const int link = pcap_datalink(file);
    pcap_close(file);
    setup.token_ring = link == kLinkTokenRing;
    setup.fddi = link == kLinkFddi;
    if (link == kLinkEthernet || setup.token_ring || setup.fddi) return true;
    const char* name = pcap_datalink_val_to_name(link);
    const char* description = pcap_datalink_val_to_description(link);
    *error = setup.pcap_file + " is a capture of link type " + (name ? name : std::to_string(link)) +
             (description ? std::string(" (") + description + ")" : std::string()) +
             ", which the capture driver does not take: it takes Ethernet, Token Ring and FDDI captures";
    return false;
}

int Setup(const std::map<std::string, std::string>& o) {
    demo::MachineSetup setup;
    const auto get = [&](const char* name) { return o.count(name) ? o.at(name) : std::string(); };
    if (o.count("?") || get("--program-dir").empty() || get("--pcap").empty() == get("--iface").empty()) return Usage();
    setup.program_directory = Absolute(get("--program-dir"));
    if (!get("--pcap").empty()) setup.pcap_file = Absolute(get("--pcap"));
    setup.interface_name = get("--iface");
    setup.monitor = o.count("--monitor") != 0;
    if (o.count("--web-port")) {
        const std::string text = get("--web-port");
        char* end = nullptr;
        const unsigned long port = std::strtoul(text.c_str(), &end, 10);
        if (text.empty() || *end != '\0' || port > 65535) {
            std::fprintf(stderr, "demo_machine: --web-port takes a port number (0: a free one)\n");
            return 2;
        }
        setup.web_port = static_cast<std::uint16_t>(port);
    }
    if (o.count("--subnets")) {
        setup.subnets = demo::SubnetsValue(get("--subnets"));
        if (!setup.subnets) {
            std::fprintf(stderr, "demo_machine: --subnets takes networks such as 192.168.1.0/24,10.1.0.0/16\n");
            return 2;
        }
    }
    std::string error;
    if (!setup.pcap_file.empty() && !SetMediumFromFile(setup, &error)) {
        std::fprintf(stderr, "demo: %s\n", error.c_str());
        return 1;
    }
    if (!demo::SetUpMachine(setup, &error)) {
        std::fprintf(stderr, "demo_machine: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

std::string SummaryLine(const demo::RunResult& result) {
    char line[256];
    int n = std::snprintf(line, sizeof line,
                          "Engine: %llu frames processed in %llu capture blocks, %.2f s from the first block to the last",
                          static_cast<unsigned long long>(result.frames), static_cast<unsigned long long>(result.blocks),
                          result.seconds);
    // Below a few hundredths of a second the rate says more about the polling than the engine.
    if (result.seconds >= 0.05 && n > 0 && static_cast<std::size_t>(n) < sizeof line) {
        std::snprintf(line + n, sizeof line - static_cast<std::size_t>(n), " (%.0f frames/s)",
                      static_cast<double>(result.frames) / result.seconds);
    }
    return line;
}

// The summary line to FILE (or standard output); the run's error, if any, to standard error.
int Finish(const demo::RunResult& result, const std::map<std::string, std::string>& o) {
    const std::string line = SummaryLine(result) + "\n";
    if (o.count("--summary")) {
        std::ofstream(o.at("--summary")) << line;
    } else {
        std::fputs(line.c_str(), stdout);
    }
    if (!result.ok) {
        std::fprintf(stderr, "demo_machine: %s\n", result.error.c_str());
        return 1;
    }
    return 0;
}

void Say(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
}

// Whether the machine serves what it promises: the web server it was set up with listens.
bool Serving(const demo::ServedMachine& machine, std::string* error) {
    return machine.web_port == 0 || demo::WaitForWebServer(machine, 30000, error);
}

// The served run: the monitor stays up, its ways in printed, until SIGINT or SIGTERM.
int Serve(demo::MachineRun& run, const std::map<std::string, std::string>& o, bool live) {
    if (!run.Start()) return Finish(run.result(), o);
    const demo::ServedMachine machine = demo::DescribeServedMachine();
    std::string error;
    if (!Serving(machine, &error)) {
        run.Stop();
        demo::RunResult result = run.result();
        result.ok = false;
        result.error = error;
        return Finish(result, o);
    }
    std::optional<std::time_t> taken;
    bool ok = true;
    if (!live) {
        ok = run.TakeCapture();
        taken = std::time(nullptr);
    }
    if (ok && !demo::MachineRun::Interrupted()) {
        Say(demo::ServedMachineText(machine, taken));
        ok = run.RunUntilInterrupted();
    }
    Say("Stopping the monitor: the engine (the service Vtldbase in vtlsvc), its web server vtlweb and the capture host vtlsrv.\n");
    const std::uint32_t web_server = demo::StartedWebServer(machine);
    run.Stop();
    demo::RunResult result = run.result();
    if (result.ok && demo::IsWebServer(web_server)) {
        result.ok = false;
        result.error = "the web server vtlweb (process " + std::to_string(web_server) + ") still runs";
    }
    if (result.ok) Say("The monitor is stopped: vtlsvc, vtlweb and vtlsrv have ended.\n");
    return Finish(result, o);
}

int Run(const std::map<std::string, std::string>& o) {
    if (o.count("?")) return Usage();
    demo::RunOptions options;
    if (o.count("--frames")) options.expected_frames = std::stoull(o.at("--frames"));
    options.live = o.count("--live") != 0;
    demo::MachineRun run(options);
    if (o.count("--serve")) return Serve(run, o, options.live);
    if (run.Start()) {
        run.TakeCapture();
        run.Stop();
    }
    return Finish(run.result(), o);
}

// Starts the monitor and leaves it running.
int Start() {
    demo::MachineRun run({});
    if (!run.Start()) {
        std::fprintf(stderr, "demo_machine: %s\n", run.error().c_str());
        return 1;
    }
    const demo::ServedMachine machine = demo::DescribeServedMachine();
    std::string error;
    if (!Serving(machine, &error)) {
        run.Stop();
        std::fprintf(stderr, "demo_machine: %s\n", error.c_str());
        return 1;
    }
    std::string text = demo::ServedMachineText(machine, std::nullopt);
    text.erase(text.rfind("Ctrl-C"));
    Say(text + "demo_machine stop stops the monitor.\n");
    run.LeaveRunning();
    return 0;
}

std::string TypeText(std::uint16_t type, std::uint16_t subtype) {
    switch (type) {
        case 2: return "ip/" + std::to_string(subtype);
        case 4: return "tcp/" + std::to_string(subtype);
        case 5: return "udp/" + std::to_string(subtype);
        case 6: return "ipx/" + std::to_string(subtype);
        case 7: return "spx/" + std::to_string(subtype);
        case 8: return "icmp";
        case 9: return "atalk/" + std::to_string(subtype);
        default: return "type " + std::to_string(type) + "/" + std::to_string(subtype);
    }
}

int Busiest(const std::map<std::string, std::string>& o) {
    if (o.count("?")) return Usage();
    const std::size_t top = o.count("--top") ? std::stoul(o.at("--top")) : 10;
    const demo::IdentityNames names = o.count("--names") ? demo::ReadIdentityNames(o.at("--names")) : demo::IdentityNames{};
    const std::string path = demo::ProgramDirectory() + "/" + kStatsFile;
    const auto connections = demo::SummarizeStatsFile(path, names);
    if (!connections) {
        std::printf("  (no statistics file %s)\n", path.c_str());
        return 0;
    }
    const std::size_t shown = std::min(top, connections->size());
    std::vector<std::string> first(shown), second(shown);
    int width1 = 10, width2 = 10;  // the columns as wide as their longest name
    for (std::size_t i = 0; i < shown; ++i) {
        first[i] = demo::EndpointName((*connections)[i].id1, names);
        second[i] = demo::EndpointName((*connections)[i].id2, names);
        width1 = std::max(width1, static_cast<int>(first[i].size()));
        width2 = std::max(width2, static_cast<int>(second[i].size()));
    }
    std::printf("  %-*s  %-*s  %-10s %10s %10s %7s %7s\n", width1, "first end", width2, "second end", "traffic",
                "bytes 1>2", "bytes 2>1", "frames", "frames");
    std::printf("  %-*s  %-*s  %-10s %10s %10s %7s %7s\n", width1, "", width2, "", "", "", "", "1>2", "2>1");
    for (std::size_t i = 0; i < shown; ++i) {
        const demo::ConnectionSummary& c = (*connections)[i];
        std::printf("  %-*s  %-*s  %-10s %10llu %10llu %7llu %7llu\n", width1, first[i].c_str(), width2,
                    second[i].c_str(), TypeText(c.type, c.subtype).c_str(), static_cast<unsigned long long>(c.bytes1),
                    static_cast<unsigned long long>(c.bytes2), static_cast<unsigned long long>(c.frames1),
                    static_cast<unsigned long long>(c.frames2));
    }
    if (connections->size() > top) std::printf("  ... and %zu more\n", connections->size() - top);
    return 0;
}

int Count(int argc, char** argv) {
    if (argc != 3) return Usage();
    char error[PCAP_ERRBUF_SIZE] = {};
    pcap_t* file = pcap_open_offline(argv[2], error);
    if (file == nullptr) {
        std::fprintf(stderr, "demo_machine: %s\n", error);
        return 1;
    }
    unsigned long long frames = 0;
    pcap_pkthdr* header = nullptr;
    const u_char* data = nullptr;
    while (pcap_next_ex(file, &header, &data) == 1) ++frames;
    pcap_close(file);
    std::printf("%llu\n", frames);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const std::string command = argv[1];
    if (command == "setup") return Setup(Options(argc, argv, {"--monitor"}));
    if (command == "run") return Run(Options(argc, argv, {"--live", "--serve"}));
    if (command == "start" && argc == 2) return Start();
    if (command == "busiest") return Busiest(Options(argc, argv, {}));
    if (command == "count") return Count(argc, argv);
    if (command == "stop" && argc == 2) return demo::StopMachine() ? 0 : 1;
    return Usage();
}
