#include "diag/system_section.h"

#include <sys/utsname.h>

#include <cctype>
#include <cstdio>

#include "platform/fs/file_system.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/machine_family.h"

namespace diag {
namespace {

std::string Format(const char* format, unsigned long value) {
    char text[64];
    std::snprintf(text, sizeof(text), format, value);
    return text;
}

}  // namespace

SystemFacts ReadSystemFacts() {
    SystemFacts facts;
    facts.windows95_family = platform::runtime::IsWindows95Family();
    utsname names{};
    if (::uname(&names) == 0) {
        facts.kernel_release = names.release;
        facts.machine = names.machine;
    }
    if (platform::fs::ReadWholeFile("/etc/os-release", &facts.os_release) != platform::fs::Error::kSuccess) {
        platform::fs::ReadWholeFile("/usr/lib/os-release", &facts.os_release);
    }
    facts.processors = platform::runtime::ProcessorCount();
    return facts;
}

KernelVersion ParseKernelRelease(std::string_view release) {
    unsigned long numbers[3] = {0, 0, 0};
    std::size_t at = 0;
    for (int i = 0; i < 3; ++i) {
        if (at >= release.size() || !std::isdigit(static_cast<unsigned char>(release[at]))) break;
        unsigned long value = 0;
        while (at < release.size() && std::isdigit(static_cast<unsigned char>(release[at]))) {
            value = value * 10 + static_cast<unsigned long>(release[at] - '0');
            ++at;
        }
        numbers[i] = value;
        if (at >= release.size() || release[at] != '.') break;
        ++at;
    }
    return {numbers[0], numbers[1], numbers[2]};
}

std::string PrettyName(std::string_view os_release) {
    constexpr std::string_view kKey = "PRETTY_NAME=";
    std::string_view rest = os_release;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        if (line.substr(0, kKey.size()) != kKey) continue;
        line.remove_prefix(kKey.size());
        if (line.size() >= 2 && (line.front() == '"' || line.front() == '\'') && line.back() == line.front()) {
            line = line.substr(1, line.size() - 2);
        }
        return std::string(line);
    }
    return {};
}

Processor ProcessorOf(std::string_view machine) {
    if (machine == "x86_64" || machine == "amd64") return {kArchitectureX64, kProcessorTypeX64};
    if (machine.size() == 4 && machine[0] == 'i' && machine.substr(2) == "86") return {kArchitectureX86, kProcessorTypeX86};
    if (machine == "aarch64" || machine == "arm64") return {kArchitectureArm64, 0};
    return {kArchitectureUnknown, 0};
}

std::vector<std::string> SystemSectionLines(const SystemFacts& facts) {
    const KernelVersion version = ParseKernelRelease(facts.kernel_release);
    const Processor processor = ProcessorOf(facts.machine);
    std::vector<std::string> lines;
    lines.push_back(Format("Platform ID: %lu", facts.windows95_family ? 1ul : 2ul));
    char text[96];
    std::snprintf(text, sizeof(text), "OS Version %lu.%lu", version.major, version.minor);
    lines.push_back(text);
    lines.push_back(Format("Build Number %lu", version.build));
    lines.push_back(PrettyName(facts.os_release));
    lines.push_back("System Info");
    std::snprintf(text, sizeof(text), "Processor Architecture: %hu", processor.architecture);
    lines.push_back(text);
    lines.push_back(Format("Number of Processors:   %lu", facts.processors));
    lines.push_back(Format("Processor Type:         %lu", processor.type));
    return lines;
}

}  // namespace diag
