#pragma once
// Message boxes answered from a script: each box takes the next answer given (IDYES, IDNO, ...),
// or its first button once the script has run out, and is kept with its icon and button count.

#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/wx/message_box.h"

namespace admin_test {

class ScriptedBoxes {
public:
    struct Box {
        std::string text;
        platform::ui::MessageIcon icon = platform::ui::MessageIcon::kNone;
        size_t buttons = 0;
    };

    explicit ScriptedBoxes(std::deque<int> answers = {}) : answers_(std::move(answers)) {
        platform::ui::SetMessageBoxPresenter(
            [this](std::string_view text, std::string_view, const platform::ui::MessageBoxLayout& layout) {
                std::lock_guard<std::mutex> guard(mutex_);
                boxes_.push_back({std::string(text), layout.icon, layout.buttons.size()});
                if (!answers_.empty()) {
                    const int answer = answers_.front();
                    answers_.pop_front();
                    return answer;
                }
                return layout.buttons.empty() ? platform::ui::IDOK : layout.buttons.front().code;
            });
    }
    ~ScriptedBoxes() { platform::ui::SetMessageBoxPresenter({}); }
    ScriptedBoxes(const ScriptedBoxes&) = delete;
    ScriptedBoxes& operator=(const ScriptedBoxes&) = delete;

    void Answer(std::deque<int> answers) {
        std::lock_guard<std::mutex> guard(mutex_);
        answers_ = std::move(answers);
    }
    std::vector<Box> Boxes() const {
        std::lock_guard<std::mutex> guard(mutex_);
        return boxes_;
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const Box& box : Boxes()) texts.push_back(box.text);
        return texts;
    }
    void Clear() {
        std::lock_guard<std::mutex> guard(mutex_);
        boxes_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::deque<int> answers_;
    std::vector<Box> boxes_;
};

}  // namespace admin_test
