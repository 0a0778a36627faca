// tagwell: rates the hosts of the site list named in Tagwell.cfg of the current directory.

#include <unistd.h>

#include <cstdio>

#include "platform/fs/file_modes.h"
#include "platform/fs/file_system.h"
#include "rating/tagwell/tagwell.h"

int main() {
    platform::fs::SetProgramUmask();
    rating::TagwellEnvironment environment;
    environment.directory = platform::fs::CurrentDirectory();
    environment.console = stdout;
    environment.terminal_input = STDIN_FILENO;
    environment.terminal_output = STDOUT_FILENO;
    return rating::RunTagwell(environment);
}
