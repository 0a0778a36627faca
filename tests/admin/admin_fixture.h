#pragma once
// The administration program's logic driven in-process: a machine root whose program directory
// is the current directory, the program's log installed as at its start, and message boxes
// answered by a recorder that notes each box with what the log held when it appeared.

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "admin/program_log.h"
#include "platform/fs/file_system.h"
#include "platform/fs/path.h"
#include "platform/ui/wx/message_box.h"
#include "tests/support/machine_root.h"
#include "tests/support/temp_dir.h"

namespace admin_test {

struct ShownBox {
    std::string text;
    std::string caption;
    platform::ui::MessageIcon icon = platform::ui::MessageIcon::kNone;
    size_t buttons = 0;
    std::string log_when_shown;
};

// Answers every box with its first button and keeps what was shown.
class MessageBoxRecorder {
public:
    explicit MessageBoxRecorder(std::function<std::string()> read_log = {}) : read_log_(std::move(read_log)) {
        platform::ui::SetMessageBoxPresenter(
            [this](std::string_view text, std::string_view caption, const platform::ui::MessageBoxLayout& layout) {
                std::lock_guard<std::mutex> guard(mutex_);
                boxes_.push_back({std::string(text), std::string(caption), layout.icon, layout.buttons.size(),
                                  read_log_ ? read_log_() : std::string()});
                return layout.buttons.empty() ? platform::ui::IDOK : layout.buttons.front().code;
            });
    }
    ~MessageBoxRecorder() { platform::ui::SetMessageBoxPresenter({}); }
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    std::vector<ShownBox> Boxes() const {
        std::lock_guard<std::mutex> guard(mutex_);
        return boxes_;
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const ShownBox& box : Boxes()) texts.push_back(box.text);
        return texts;
    }

private:
    std::function<std::string()> read_log_;
    mutable std::mutex mutex_;
    std::vector<ShownBox> boxes_;
};

class AdminTest : public test_support::MachineRootTest {
protected:
    void SetUp() override {
        previous_directory_ = platform::fs::CurrentDirectory();
        ASSERT_EQ(platform::fs::ChangeDirectory(ProgramDir()), platform::fs::Error::kSuccess);
        admin::InstallProgramLog(log_);
    }
    void TearDown() override {
        admin::RemoveProgramLog();
        platform::fs::ChangeDirectory(previous_directory_);
    }

    std::string ProgramDir() const { return machine_root_.ProgramDir(); }
    // vtl.log of the program directory, whatever its spelling.
    std::string Log() const { return test_support::ReadFile(platform::fs::ResolvePath(ProgramDir() + "/vtl.log")); }

    admin::ProgramLog log_;
    std::string previous_directory_;
};

}  // namespace admin_test
