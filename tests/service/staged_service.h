#pragma once
// vtlsvc staged for a test: a temporary installation directory holding a copy of vtlsvc and the
// scripted stand-in engine as its libVtlData.so (and, when asked, the test restart program as
// vrrestrt), registered as the service "Vtldbase" in the test's machine root.

#include <chrono>
#include <string>
#include <thread>

#include "tests/support/machine_root.h"
#include "tests/support/temp_dir.h"

namespace service_test {

class StagedService {
public:
    StagedService(const test_support::ScopedMachineRoot& root, bool with_restart_program);

    const std::string& InstallDir() const { return install_.Path(); }
    std::string Program() const { return install_.Join("vtlsvc"); }

    void WriteScript(const std::string& text) const;
    std::string Trace() const;
    std::string Log() const;  // VTLDATA.log of the program directory, whatever its spelling

private:
    const test_support::ScopedMachineRoot& root_;
    test_support::TempDir install_{"vtl-install"};
};

// Waits (at most 30 s) until `file` holds `text`; true when it does.
bool WaitForText(const std::string& file, const std::string& text);

}  // namespace service_test
