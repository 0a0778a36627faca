#include "platform/process/child_process.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using platform::process::ChildProcess;

const char kChild[] = "process_test_child";  // built beside the test program

std::vector<std::string> ReadNulSeparated(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i] == '\0') {
            parts.push_back(all.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

TEST(ChildProcess, ArgumentsReachTheProgramUnchanged) {
    const std::filesystem::path out =
        std::filesystem::temp_directory_path() / ("vtl_args_" + std::to_string(getpid()));
    const std::vector<std::string> tricky = {
        "two words", "\"double quoted\"", "'single quoted'", "$HOME", "a;b|c&d>e<f",
        "`echo no`", "$(echo no)", "*", "", "back\\slash", "line\nbreak", "  padded  ",
    };
    std::vector<std::string> args = {"echo", out.string()};
    args.insert(args.end(), tricky.begin(), tricky.end());

    ChildProcess child;
    ASSERT_EQ(child.Start(kChild, args), 0);
    ASSERT_EQ(child.Wait(), ChildProcess::WaitResult::kEnded);
    EXPECT_TRUE(child.status().exited);
    EXPECT_EQ(child.status().code, 0);
    EXPECT_EQ(ReadNulSeparated(out), tricky);
    std::filesystem::remove(out);
}

TEST(ChildProcess, ExitStatusIsReported) {
    for (int code : {0, 3, 255}) {
        ChildProcess child;
        ASSERT_EQ(child.Start(kChild, {"exit", std::to_string(code)}), 0);
        ASSERT_EQ(child.Wait(), ChildProcess::WaitResult::kEnded);
        EXPECT_TRUE(child.status().exited);
        EXPECT_EQ(child.status().code, code);
    }
}

TEST(ChildProcess, ProgramThatDoesNotExitIsEnded) {
    ChildProcess child;
    ASSERT_EQ(child.Start(kChild, {"hang"}), 0);
    EXPECT_EQ(child.Wait(0), ChildProcess::WaitResult::kTimedOut);
    EXPECT_FALSE(child.ended());
    ASSERT_EQ(child.End(), 0);
    ASSERT_EQ(child.Wait(), ChildProcess::WaitResult::kEnded);
    EXPECT_FALSE(child.status().exited);
    EXPECT_EQ(child.status().signal, SIGKILL);
    EXPECT_EQ(child.End(), 0);  // ending an ended program is harmless
}

TEST(ChildProcess, MissingProgramFailsAtStart) {
    for (const char* name : {"/nonexistent/folder/program", "vtl-no-such-program"}) {
        ChildProcess child;
        EXPECT_EQ(child.Start(name, {}), ENOENT) << name;
        EXPECT_FALSE(child.started());
        EXPECT_EQ(child.Wait(), ChildProcess::WaitResult::kFailed);
    }
}

TEST(ChildProcess, ProgramOnThePathIsFound) {
    ChildProcess child;
    ASSERT_EQ(child.Start("true", {}), 0);
    ASSERT_EQ(child.Wait(), ChildProcess::WaitResult::kEnded);
    EXPECT_EQ(child.status().code, 0);
}

}  // namespace
