#include "platform/log/module_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform::log {
namespace {

std::vector<std::string> g_lines;

void CollectLine(std::string_view text) { g_lines.emplace_back(text); }
void CollectSystemError(std::string_view unit, int line, int code) {
    g_lines.push_back(std::string(unit) + "/" + std::to_string(line) + "/" + std::to_string(code));
}

TEST(ModuleLogTest, goes_to_the_deliverables_functions_once_set) {
    g_lines.clear();
    ModuleLogLine("before the hook");
    ModuleLogSystemError("password", 12, 5);
    EXPECT_TRUE(g_lines.empty());

    SetModuleLogHook({CollectLine, CollectSystemError});
    ModuleLogLine("Unexpected EOF\n");
    ModuleLogSystemError("ENCRYPT", 88, 112);
    EXPECT_EQ(g_lines, (std::vector<std::string>{"Unexpected EOF\n", "ENCRYPT/88/112"}));

    SetModuleLogHook({});
    ModuleLogLine("after");
    EXPECT_EQ(g_lines.size(), 2u);
}

}  // namespace
}  // namespace platform::log
