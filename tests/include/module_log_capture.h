#pragma once
// Captures what the shared modules write through the module log hook, for one test at a time.

#include <string>
#include <string_view>
#include <vector>

#include "platform/log/module_log.h"

namespace test_support {

class ModuleLogCapture {
  public:
    ModuleLogCapture() {
        Lines().clear();
        platform::log::SetModuleLogHook({&WriteLine, &SystemError});
    }
    ~ModuleLogCapture() { platform::log::SetModuleLogHook({}); }
    ModuleLogCapture(const ModuleLogCapture&) = delete;
    ModuleLogCapture& operator=(const ModuleLogCapture&) = delete;

    // Text lines as written; system errors as "<unit> line <line> error <code>".
    const std::vector<std::string>& Captured() const { return Lines(); }

  private:
    static std::vector<std::string>& Lines() {
        static std::vector<std::string> lines;
        return lines;
    }
    static void WriteLine(std::string_view text) { Lines().emplace_back(text); }
    static void SystemError(std::string_view unit, int line, int code) {
        Lines().push_back(std::string(unit) + " line " + std::to_string(line) + " error " +
                          std::to_string(code));
    }
};

}  // namespace test_support
