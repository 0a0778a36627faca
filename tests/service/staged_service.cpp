#include "tests/service/staged_service.h"

#include <filesystem>

#include "platform/fs/machine_root.h"
#include "platform/fs/path.h"
#include "platform/scm/service_manager.h"

namespace service_test {

namespace fsys = std::filesystem;

StagedService::StagedService(const test_support::ScopedMachineRoot& root, bool with_restart_program)
    : root_(root) {
    const auto copy = [this](const char* from, const char* to) {
        fsys::copy_file(platform::fs::BesideExecutable(from), install_.Join(to));
    };
    copy("vtlsvc", "vtlsvc");
    copy("libvtlsvc_standin_engine.so", "libVtlData.so");
    if (with_restart_program) copy("vtlsvc_test_vrrestrt", "vrrestrt");
    platform::scm::CreateService("Vtldbase", Program());
}

void StagedService::WriteScript(const std::string& text) const {
    root_.WriteProgramFile("standin.script", text);
}

std::string StagedService::Trace() const {
    return test_support::ReadFile(root_.ProgramDir() + "/standin.trace");
}

std::string StagedService::Log() const {
    return test_support::ReadFile(platform::fs::ResolvePath(root_.ProgramDir() + "/VTLDATA.log"));
}

bool WaitForText(const std::string& file, const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (test_support::ReadFile(file).find(text) == std::string::npos) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

}  // namespace service_test
