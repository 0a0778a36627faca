// Stands in for the web server vtlweb in the tests of its start: appends "pid session-id
// directory" to standin.log in its working directory, then waits until it is ended.

#include <signal.h>
#include <unistd.h>

#include <cstdio>

int main() {
    char dir[4096];
    if (getcwd(dir, sizeof dir) == nullptr) return 1;
    if (FILE* log = std::fopen("standin.log", "a")) {
        std::fprintf(log, "%d %d %s\n", static_cast<int>(getpid()), static_cast<int>(getsid(0)), dir);
        std::fclose(log);
    }
    for (;;) pause();
}
