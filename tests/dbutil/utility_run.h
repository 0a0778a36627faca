#pragma once
// Runs the program vtldbutl built beside the test, in the machine root in force and without a
// display, and keeps what it wrote to standard error; and the machine root's view of what it left behind.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/machine_root.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace dbutil_test {

struct UtilityRun {
    int exit_code = -1;
    std::string standard_error;
};

inline std::string UtilityProgram() {
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "vtldbutl").string();
}

// Runs it without a display, as a script or a service would: its messages go to standard error.
inline UtilityRun RunUtility(const std::vector<std::string>& words) {
    test_support::TempDir out("vtl-dbutil-out");
    const std::string error_file = out.Join("stderr");
    std::vector<std::string> argv_text{UtilityProgram()};
    argv_text.insert(argv_text.end(), words.begin(), words.end());
    std::vector<char*> argv;
    for (std::string& word : argv_text) argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, error_file.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    std::vector<char*> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string_view entry(*e);
        if (entry.starts_with("DISPLAY=") || entry.starts_with("WAYLAND_DISPLAY=")) continue;
        env.push_back(*e);
    }
    env.push_back(nullptr);
    UtilityRun run;
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << argv[0] << ": " << spawned;
        return run;
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.standard_error = test_support::ReadFile(error_file);
    return run;
}

// The texts of the log's lines without their times: the tests run in the C locale, whose "%c"
// form is 24 characters ("Thu Dec 17 10:00:00 2026"), followed by the colon.
inline std::vector<std::string> LogTexts(const std::string& log) {
    std::vector<std::string> texts;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        texts.push_back(line.size() >= 25 && line[24] == ':' ? line.substr(25) : "?" + line);
    }
    return texts;
}

}  // namespace dbutil_test
