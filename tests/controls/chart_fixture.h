#pragma once
// A chart window in the headless host, a definition to start from, and the callback calls the
// chart made.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "controls/chart_control.h"
#include "platform/ui/window.h"
#include "tests/support/headless_ui.h"

namespace controls::testing {

struct CallbackCall {
    HWND hwnd;
    int code;
    std::intptr_t key;
    std::intptr_t data;
    std::intptr_t size;
};
std::vector<CallbackCall>& CallbackCalls();
int RecordingCallback(HWND hwnd, int code, std::intptr_t key, std::intptr_t data, std::intptr_t size);
int CallbackCount(int code);

// An integer-valued chart of `series` series and type `type`, ten rows in view, the recording
// callback.
ChartDefinition IntDefinition(int type, int series);

class ChartTest : public test_support::HeadlessUiTest {
public:
    ChartTest();
    ~ChartTest() override;

    // A chart window (child of a recorder window) with no chart yet.
    HWND NewWindow(int width = 400, int height = 300);
    LRESULT Send(UINT message, WPARAM wparam = 0, LPARAM lparam = 0) {
        return platform::ui::SendMessage(chart_, message, wparam, lparam);
    }
    template <typename T>
    LRESULT SendPtr(UINT message, WPARAM wparam, T* pointer) {
        return Send(message, wparam, reinterpret_cast<LPARAM>(pointer));
    }
    int Create(const ChartDefinition& definition) {
        return static_cast<int>(Send(CHM_CREATECHART, 0, reinterpret_cast<LPARAM>(&definition)));
    }
    // CHM_ADDROW of an integer row (X and the series values all `x` unless given).
    int AddIntRow(std::int32_t x, std::vector<std::int32_t> values = {});
    std::int32_t GetInt(UINT message, WPARAM wparam = 0);
    int Paints() const { return host_.UpdateCount(); }

    HWND parent_ = nullptr;
    HWND chart_ = nullptr;
    int series_ = 0;
    std::int32_t scratch_ = 0;
};

}  // namespace controls::testing
