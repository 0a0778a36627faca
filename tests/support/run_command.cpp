#include "tests/support/run_command.h"

#include "platform/process/child_process.h"

namespace test_support {

bool RunCommand(const std::string& program, const std::vector<std::string>& args) {
    platform::process::ChildProcess child;
    if (child.Start(program, args) != 0) return false;
    return child.Wait() == platform::process::ChildProcess::WaitResult::kEnded &&
           child.status().exited && child.status().code == 0;
}

}  // namespace test_support
