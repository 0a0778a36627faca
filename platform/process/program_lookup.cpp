#include "platform/process/program_lookup.h"

#include <unistd.h>

#include "platform/fs/machine_root.h"

namespace platform::process {

std::string FindBesideRunningProgram(const std::string& name) {
    if (name.find('/') != std::string::npos) return name;
    const std::string candidate = fs::BesideExecutable(name);
    if (candidate.empty() || access(candidate.c_str(), F_OK) != 0) return {};
    return candidate;
}

}  // namespace platform::process
