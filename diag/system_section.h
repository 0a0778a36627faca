#pragma once
// The report's first lines: the system's version and the processor, in the numbers support reads
// them in. The family's platform number (2 for the NT family, 1 for the Windows 95 family), the
// version and build from the kernel's release, the distribution's name where the service pack's
// text stood, and the processor's architecture and type by their numbers of old.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace diag {

// Processor architectures and types.
inline constexpr std::uint16_t kArchitectureX86 = 0;
inline constexpr std::uint16_t kArchitectureX64 = 9;
inline constexpr std::uint16_t kArchitectureArm64 = 12;
inline constexpr std::uint16_t kArchitectureUnknown = 0xFFFF;
inline constexpr std::uint32_t kProcessorTypeX86 = 586;
inline constexpr std::uint32_t kProcessorTypeX64 = 8664;

struct SystemFacts {
    bool windows95_family = false;
    std::string kernel_release;  // uname's release: "6.1.0-18-amd64"
    std::string machine;         // uname's machine: "x86_64"
    std::string os_release;      // the text of os-release
    unsigned processors = 1;
};

// The facts of the running system.
SystemFacts ReadSystemFacts();

struct KernelVersion {
    unsigned long major = 0;
    unsigned long minor = 0;
    unsigned long build = 0;
};
// The first three numbers of a release text; those missing are 0.
KernelVersion ParseKernelRelease(std::string_view release);
// PRETTY_NAME of an os-release text, without its quotes; empty when there is none.
std::string PrettyName(std::string_view os_release);

struct Processor {
    std::uint16_t architecture = kArchitectureUnknown;
    std::uint32_t type = 0;
};
Processor ProcessorOf(std::string_view machine);

// "Platform ID: %lu", "OS Version %lu.%lu", "Build Number %lu", the distribution's name, then
// "System Info" and the processor's three lines.
std::vector<std::string> SystemSectionLines(const SystemFacts& facts);

}  // namespace diag
