#include "platform/scm/service_endpoints.h"

#include "platform/fs/machine_root.h"

namespace platform::scm {

bool IsValidServiceName(std::string_view name) {
    if (name.empty() || name.size() > 80 || name == "." || name == "..") return false;
    for (const char c : name) {
        if (c == '/' || c == '\\' || c == '\0' || static_cast<unsigned char>(c) < 0x20) return false;
    }
    return true;
}

std::string ServiceKeyPath(std::string_view name) {
    return "SYSTEM\\CurrentControlSet\\Services\\" + std::string(name);
}

std::string ControlSocketPath(std::string_view name) {
    return fs::RunDir() + "/" + std::string(name) + ".service";
}

std::string StatusFilePath(std::string_view name) {
    return fs::RunDir() + "/" + std::string(name) + ".status";
}

}  // namespace platform::scm
