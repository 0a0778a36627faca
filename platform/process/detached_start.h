#pragma once
// Starting a program that outlives its starter: it runs in a session of its own, so ending the
// starter (or its session or process group) does not end it, and nobody waits for it.

#include <sys/types.h>

#include <string>
#include <vector>

namespace platform::process {

struct DetachedStart {
    // When not empty, the program starts in this directory; otherwise in the starter's.
    std::string directory;
    // Extra "NAME=value" entries over the starter's environment.
    std::vector<std::string> environment;
};

// Starts `program` (an absolute or relative path, never looked up along PATH and never through a
// shell) with `args` as its arguments after argv[0]. It inherits no descriptor: its standard input
// and outputs are /dev/null. 0 and its process id in *pid (may be null), or the errno of the
// failure, a program that cannot be run included.
int StartDetached(const std::string& program, const std::vector<std::string>& args,
                  const DetachedStart& options = {}, pid_t* pid = nullptr);

// The Windows error number of an errno from StartDetached (a missing program gives 2).
int WindowsErrorOfStart(int err);

}  // namespace platform::process
