// The progress dialog's bar and Cancel flag, and the merge's progress callback over it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dbutil/progress_dialog.h"
#include "dbutil/vtldbutil_app.h"

namespace dbutil {
namespace {

using ::testing::ElementsAre;

// What the window is given, one entry per call.
struct Calls {
    std::vector<std::string> log;
    CProgressDialog* dialog = nullptr;
    bool press_cancel_on_dispatch = false;
};

class RecordingView : public ProgressView {
public:
    explicit RecordingView(Calls* calls) : calls_(calls) {}
    void ShowText(std::string_view text) override {
        calls_->log.push_back("text " + std::string(text));
    }
    void SetBarRange(uint32_t upper) override {
        calls_->log.push_back("range " + std::to_string(upper));
    }
    void SetBarPosition(uint32_t position) override {
        calls_->log.push_back("pos " + std::to_string(position));
    }
    void DispatchWaiting() override {
        calls_->log.push_back("dispatch");
        if (calls_->press_cancel_on_dispatch) calls_->dialog->PressCancel();
    }
    void Close() override { calls_->log.push_back("close"); }

private:
    Calls* calls_;
};

ProgressViewMaker Recorder(Calls* calls) {
    return [calls](CProgressDialog& dialog) {
        calls->dialog = &dialog;
        return std::make_unique<RecordingView>(calls);
    };
}

TEST(CProgressDialog, RangesAbove65535ShowScaledRoundedPositions) {
    struct Case {
        uint32_t range, position, bar_range, bar_position;
    } cases[] = {
        {100000, 50000, 65535, 32768},
        {100000, 100000, 65535, 65535},
        {100000, 1, 65535, 1},       // 0.65535 rounds up
        {200000, 1, 65535, 0},       // 0.33 rounds down
        {65535, 40000, 65535, 40000},  // not scaled
        {65536, 65536, 65535, 65535},
        {100, 50, 100, 50},
        {0xFFFFFFFFu, 0xFFFFFFFFu, 65535, 65535},  // no overflow on the way
        {0xFFFFFFFFu, 0x80000000u, 65535, 32768},
    };
    for (const Case& c : cases) {
        Calls calls;
        CProgressDialog dialog(Recorder(&calls));
        dialog.SetRange(c.range);
        dialog.SetPos(c.position);
        EXPECT_THAT(calls.log, ElementsAre("range " + std::to_string(c.bar_range),
                                           "pos " + std::to_string(c.bar_position), "dispatch"))
            << c.range << " " << c.position;
        EXPECT_EQ(dialog.Range(), c.range);
    }
}

TEST(CProgressDialog, CancelOnlySetsTheFlagAndCloseEndsTheWindowOnce) {
    Calls calls;
    CProgressDialog dialog(Recorder(&calls));
    EXPECT_FALSE(dialog.CancelPressed());
    dialog.PressCancel();
    EXPECT_TRUE(dialog.CancelPressed());
    dialog.SetText("RemoteID");
    dialog.Close();
    dialog.Close();
    dialog.SetPos(3);  // nothing left to show it
    EXPECT_THAT(calls.log, ElementsAre("text RemoteID", "close"));

    // Without a window the dialog keeps its range and flag all the same.
    CProgressDialog hidden(ProgressViewMaker{});
    hidden.SetRange(7);
    hidden.SetPos(3);
    EXPECT_EQ(hidden.Range(), 7u);
}

TEST(MergeProgressCallback, SetsARangeOnlyWhenItChangesAndStopsOnceCancelWasPressed) {
    Calls calls;
    CProgressDialog dialog(Recorder(&calls));
    void* context = &dialog;
    EXPECT_TRUE(CVtldbutilApp::MergeProgressCallback("UserID", 0, 0, context));
    EXPECT_TRUE(CVtldbutilApp::MergeProgressCallback("MachineID", 0, 100000, context));
    EXPECT_TRUE(CVtldbutilApp::MergeProgressCallback(nullptr, 50000, 100000, context));
    EXPECT_TRUE(CVtldbutilApp::MergeProgressCallback(nullptr, 3, 4, context));
    EXPECT_THAT(calls.log,
                ElementsAre("text UserID", "pos 0", "dispatch",  // range 0 is the one in force
                            "text MachineID", "range 65535", "pos 0", "dispatch",
                            "pos 32768", "dispatch",  // the same range is not set again
                            "range 4", "pos 3", "dispatch"));

    // Cancel pressed while waiting messages are dispatched: this call already answers false.
    calls.press_cancel_on_dispatch = true;
    EXPECT_FALSE(CVtldbutilApp::MergeProgressCallback(nullptr, 4, 4, context));
    EXPECT_FALSE(CVtldbutilApp::MergeProgressCallback(nullptr, 4, 4, context));

    EXPECT_TRUE(CVtldbutilApp::MergeProgressCallback("x", 1, 2, nullptr));
}

}  // namespace
}  // namespace dbutil
