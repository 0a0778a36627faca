#include "platform/fs/file_modes.h"

#include <sys/stat.h>

namespace platform::fs {

void SetProgramUmask() { ::umask(kProgramUmask); }

}  // namespace platform::fs
