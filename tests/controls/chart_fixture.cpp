#include "tests/controls/chart_fixture.h"

#include "platform/ui/messages.h"

namespace controls::testing {

using namespace platform::ui;

std::vector<CallbackCall>& CallbackCalls() {
    static std::vector<CallbackCall> calls;
    return calls;
}

int RecordingCallback(HWND hwnd, int code, std::intptr_t key, std::intptr_t data, std::intptr_t size) {
    CallbackCalls().push_back({hwnd, code, key, data, size});
    return 0;
}

int CallbackCount(int code) {
    int n = 0;
    for (const CallbackCall& c : CallbackCalls()) n += c.code == code;
    return n;
}

ChartDefinition IntDefinition(int type, int series) {
    ChartDefinition d;
    d.Callback = RecordingCallback;
    d.SeriesCount = series;
    d.ChartType = type;
    d.ValueType = kValueInt;
    d.CategoryAxis.Count = 10;
    d.CategoryAxis.Origin = ChartNumber::FromInt(0);
    d.CategoryAxis.Step = ChartNumber::FromInt(1);
    d.CategoryAxis.LabelKind = 3;
    d.ValueAxis.Count = 5;
    return d;
}

namespace {
char instance_marker;
}

ChartTest::ChartTest() {
    RegisterChartClass(reinterpret_cast<HINSTANCE>(&instance_marker), 0);
    CallbackCalls().clear();
}

ChartTest::~ChartTest() { ReleaseChartClass(); }

HWND ChartTest::NewWindow(int width, int height) {
    if (parent_ == nullptr) parent_ = CreateRecorder(640, 480);
    chart_ = CreateWindow(kChartClassName, "", WS_CHILD | WS_HSCROLL | WS_CLIPSIBLINGS, 0, 0, width, height, parent_,
                          10881);
    return chart_;
}

int ChartTest::AddIntRow(std::int32_t x, std::vector<std::int32_t> values) {
    if (values.empty()) values.assign(static_cast<std::size_t>(series_ > 0 ? series_ : 1), x);
    char label[kChartTextSize] = "row";
    ChartRow row;
    row.X = &x;
    row.Values = values.data();
    row.Label = label;
    return static_cast<int>(Send(CHM_ADDROW, 0, reinterpret_cast<LPARAM>(&row)));
}

std::int32_t ChartTest::GetInt(UINT message, WPARAM wparam) {
    std::int32_t value = -12345;
    Send(message, wparam, reinterpret_cast<LPARAM>(&value));
    return value;
}

}  // namespace controls::testing
