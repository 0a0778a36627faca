#include "tests/tools/demo_process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "platform/fs/machine_root.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace demo_test {

std::vector<std::string> DemoOutput::Section(const std::string& heading) const {
    std::vector<std::string> lines;
    std::istringstream in(out);
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        if (line.rfind("  ", 0) != 0) {
            inside = line.rfind(heading, 0) == 0;
            continue;
        }
        if (inside) lines.push_back(line.substr(2));
    }
    return lines;
}

std::string DemoOutput::LastLine() const {
    std::string text = out;
    while (!text.empty() && text.back() == '\n') text.pop_back();
    const std::size_t at = text.rfind('\n');
    return at == std::string::npos ? text : text.substr(at + 1);
}

namespace {

// Starts bash on tools/demo with `args`, the programs beside this test and the C locale; its
// outputs to the two files. The process id, or -1.
pid_t StartDemo(const std::vector<std::string>& args, const std::string& out_path, const std::string& err_path) {
    const std::string script = std::string(VANTREL_SOURCE_DIR) + "/tools/demo";
    std::vector<std::string> env_text = {"VANTREL_DEMO_BIN=" + platform::fs::ExecutableDir(), "LC_ALL=C"};
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        if (entry.rfind("VANTREL_DEMO_BIN=", 0) != 0 && entry.rfind("LC_ALL=", 0) != 0) env_text.push_back(entry);
    }
    std::vector<char*> env;
    for (std::string& e : env_text) env.push_back(e.data());
    env.push_back(nullptr);

    std::vector<std::string> argv_text = {"bash", script};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, "bash", &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

}  // namespace

DemoOutput RunDemo(const std::vector<std::string>& args, const std::string& scratch) {
    const std::string out_path = scratch + "/demo.out";
    const std::string err_path = scratch + "/demo.err";
    const pid_t pid = StartDemo(args, out_path, err_path);
    DemoOutput output;
    if (pid < 0) {
        output.err = "cannot start bash";
        return output;
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
    }
    if (WIFEXITED(status)) output.exit_code = WEXITSTATUS(status);
    output.out = test_support::ReadFile(out_path);
    output.err = test_support::ReadFile(err_path);
    return output;
}

RunningDemo::RunningDemo(const std::vector<std::string>& args, const std::string& scratch)
    : out_path_(scratch + "/demo.out"), err_path_(scratch + "/demo.err") {
    pid_ = StartDemo(args, out_path_, err_path_);
    ended_ = pid_ < 0;
}

RunningDemo::~RunningDemo() {
    if (ended_) return;
    ::kill(pid_, SIGINT);
    if (!Ended(60000)) {
        ::kill(pid_, SIGKILL);
        Ended(-1);
    }
}

bool RunningDemo::Ended(int wait_ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
    while (!ended_) {
        int status = 0;
        const pid_t got = ::waitpid(pid_, &status, WNOHANG);
        if (got == pid_) {
            ended_ = true;
            exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            break;
        }
        if (wait_ms >= 0 && std::chrono::steady_clock::now() > deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return ended_;
}

std::string RunningDemo::Out() const { return test_support::ReadFile(out_path_); }
std::string RunningDemo::Err() const { return test_support::ReadFile(err_path_); }

bool RunningDemo::WaitForOutput(const std::string& text, int limit_ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
    for (;;) {
        if (Out().find(text) != std::string::npos) return true;
        if (Ended(0) || std::chrono::steady_clock::now() > deadline) return Out().find(text) != std::string::npos;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

DemoOutput RunningDemo::Interrupt(int limit_ms) {
    if (!ended_) ::kill(pid_, SIGINT);
    DemoOutput output;
    if (Ended(limit_ms)) output.exit_code = exit_code_;
    output.out = Out();
    output.err = Err();
    return output;
}

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    std::string field;
    while (in >> field) fields.push_back(field);
    return fields;
}

}  // namespace demo_test
