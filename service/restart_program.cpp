#include "service/restart_program.h"

#include "platform/fs/machine_root.h"
#include "platform/process/detached_start.h"

namespace service {

int StartRestartProgram() {
    const std::string directory = platform::fs::ExecutableDir();
    if (directory.empty()) return 2;
    // An exact name: a differently spelled file beside the program is not the restart program.
    const std::string program = directory + "/vrrestrt";
    return platform::process::WindowsErrorOfStart(platform::process::StartDetached(program, {}));
}

}  // namespace service
