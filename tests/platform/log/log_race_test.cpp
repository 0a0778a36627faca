// Several threads write to one log file, through one LogFile and through several: every line
// arrives whole.

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/log/log_file.h"
#include "platform/runtime/thread.h"
#include "tests/platform/log/log_fixture.h"

namespace platform::log {
namespace {

using LogRaceTest = LogTest;

TEST_F(LogRaceTest, concurrent_lines_arrive_whole) {
    constexpr int kThreads = 6;
    constexpr int kLines = 200;
    const std::string path = TempPath("VTLDATA.log");
    LogFile shared(path, LineForm::kTimeColon);
    std::vector<runtime::Thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.push_back(runtime::Thread::Start([&, t] {
            LogFile own(path, LineForm::kTimeColon);
            for (int i = 0; i < kLines; ++i) {
                const std::string text = "thread " + std::to_string(t) + " line " +
                                         std::to_string(i) + std::string(40, 'x');
                ASSERT_TRUE((i % 2 == 0 ? shared : own).WriteLine(text));
            }
        }));
    }
    for (runtime::Thread& t : threads) ASSERT_TRUE(t.Join());

    std::istringstream in(ReadFile(path));
    std::set<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        ASSERT_EQ(line.rfind("Mon Jan  1 01:00:00 2001:thread ", 0), 0u) << line;
        ASSERT_EQ(line.substr(line.size() - 40), std::string(40, 'x')) << line;
        lines.insert(line);
    }
    EXPECT_EQ(lines.size(), size_t{kThreads} * kLines);
}

}  // namespace
}  // namespace platform::log
