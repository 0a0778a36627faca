// The row messages: rows added, inserted, deleted, read and replaced, with the scroll range
// and the strip-mode bookkeeping that follow a change of the row set.

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "controls/chart_scroll.h"
#include "controls/chart_window.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"

namespace controls {

using namespace platform::ui;

namespace {

using Record = std::vector<std::uint8_t>;

bool LabelTravels(const ChartState& s) {
    return (s.Definition.CategoryAxis.LabelKind & 0xF) == 3 && (s.Definition.Styles & CHF_CALLBACKXLABELS) == 0;
}

std::size_t RecordSize(const ChartState& s) { return RowRecordSize(s.Definition.ValueType, s.SeriesCount()); }
std::size_t LabelOffset(const ChartState& s) { return RecordSize(s) - kChartTextSize; }

// A stored row built from the host's row: X, the values, and the label under the label rule.
int BuildRecord(const ChartState& s, const ChartRow& row, Record* record) {
    if (row.X == nullptr || (row.Values == nullptr && s.SeriesCount() > 0)) return kChartBadArgument;
    try {
        record->assign(RecordSize(s), 0);
    } catch (const std::bad_alloc&) {
        return kChartNotDone;
    }
    const std::size_t width = s.ValueSize();
    std::memcpy(record->data(), row.X, width);
    if (s.SeriesCount() > 0) std::memcpy(record->data() + width, row.Values, width * s.SeriesCount());
    if (LabelTravels(s)) CopyChartText(reinterpret_cast<char*>(record->data() + LabelOffset(s)), row.Label);
    return kChartDone;
}

// -1, 0 or 1 as the X of `record` compares with the X at `x`.
int CompareX(const ChartState& s, const std::uint8_t* record, const void* x) {
    if (s.IsDouble()) {
        double a, b;
        std::memcpy(&a, record, 8);
        std::memcpy(&b, x, 8);
        return a < b ? -1 : (a > b ? 1 : 0);
    }
    std::int32_t a, b;
    std::memcpy(&a, record, 4);
    std::memcpy(&b, x, 4);
    return a < b ? -1 : (a > b ? 1 : 0);
}

int ClampToInt(std::int64_t value) {
    return static_cast<int>(
        std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Types 9 and 32: the range from the last row's X; false (range kept) with a step of 0.
void SetRangeByX(HWND hwnd, const ChartState& s, bool after_insert) {
    std::int64_t k = 0;
    if (!StepsToLastRow(s, &k)) return;
    const int p = GetScrollPos(hwnd, SB_HORZ);
    const std::int64_t count = s.Definition.CategoryAxis.Count;
    const std::int64_t top = std::max<std::int64_t>(after_insert ? k - count : k - count + 1, 0) + p;
    SetScrollRange(hwnd, SB_HORZ, 0, ClampToInt(top), false);
}

// After a row was added, inserted or deleted; answers whether the scroll range was set again.
bool AfterRowChange(HWND hwnd, ChartState& s, int delta, bool after_insert) {
    s.Degradation = 0;
    s.RowCount += delta;
    bool ranged = false;
    if (!DataSuffice(s)) {
        s.Degradation = 3;
    } else {
        const int type = s.ChartType();
        if (IsPieType(type))
            SetScrollRange(hwnd, SB_HORZ, 0, std::max(s.RowCount - 1, 0), false);
        else if (PlacesRowsByX(type))
            SetRangeByX(hwnd, s, after_insert);
        else
            SetScrollRange(hwnd, SB_HORZ, 0, std::max(s.RowCount - s.Definition.CategoryAxis.Count, 0), false);
        ranged = true;
    }
    if (s.Strip()) RefillStripStore(hwnd, s);
    return ranged;
}

std::int32_t Stored(const ChartState& s) { return static_cast<std::int32_t>(RecordArrayCount(s.Rows)); }

bool IsStoredRow(const ChartState& s, std::int32_t index) {
    return index >= s.FirstStored && static_cast<std::int64_t>(index) < static_cast<std::int64_t>(s.FirstStored) + Stored(s);
}

int AddRow(HWND hwnd, ChartState& s, const ChartRow& row) {
    if (s.Strip() && s.RowCount >= s.StripCapacity) return kChartStripFull;
    Record record;
    if (int built = BuildRecord(s, row, &record); built != kChartDone) return built;
    const bool joins = !s.Strip() || (s.FirstStored <= s.RowCount &&
                                      static_cast<std::int64_t>(s.RowCount) <= static_cast<std::int64_t>(s.FirstStored) + Stored(s));
    if (joins && RecordArrayAppend(s.Rows, record.data(), nullptr) != kStoreDone) return kChartNotDone;
    AfterRowChange(hwnd, s, 1, false);
    return kChartDone;
}

int InsertRow(HWND hwnd, ChartState& s, WPARAM mode, const ChartRow& row) {
    if (mode > 1 || (mode == 1 && s.Strip())) return kChartBadArgument;
    if (s.Strip() && s.RowCount >= s.StripCapacity) return kChartStripFull;
    if (mode == 0 && (row.Index < 0 || row.Index > s.RowCount)) return kChartBadArgument;
    Record record;
    if (int built = BuildRecord(s, row, &record); built != kChartDone) return built;
    if (!s.Strip()) {
        std::uint32_t position = static_cast<std::uint32_t>(row.Index);
        if (mode == 1) {
            // Before the first row with a greater X: after every row with an equal one.
            const std::uint32_t count = RecordArrayCount(s.Rows);
            Record stored(record.size());
            position = count;
            for (std::uint32_t i = 0; i < count; ++i) {
                if (RecordArrayGet(s.Rows, stored.data(), i) != kStoreDone) return kChartNotDone;
                if (CompareX(s, stored.data(), record.data()) > 0) {
                    position = i;
                    break;
                }
            }
        }
        if (RecordArrayInsert(s.Rows, record.data(), position) != kStoreDone) return kChartNotDone;
    } else if (row.Index < s.FirstStored) {
        ++s.FirstStored;
    } else if (static_cast<std::int64_t>(row.Index) <= static_cast<std::int64_t>(s.FirstStored) + Stored(s)) {
        if (RecordArrayInsert(s.Rows, record.data(), static_cast<std::uint32_t>(row.Index - s.FirstStored)) !=
            kStoreDone)
            return kChartNotDone;
    }
    AfterRowChange(hwnd, s, 1, true);
    return kChartDone;
}

int DeleteRow(HWND hwnd, ChartState& s, WPARAM mode, const ChartRow& row) {
    if (mode > 1 || (mode == 1 && s.Strip())) return kChartBadArgument;
    if (mode == 0 && (row.Index < 0 || row.Index >= s.RowCount)) return kChartBadArgument;
    std::int32_t index = row.Index;
    if (!s.Strip()) {
        if (mode == 1) {
            if (row.X == nullptr) return kChartBadArgument;
            Record stored;
            try {
                stored.assign(RecordSize(s), 0);
            } catch (const std::bad_alloc&) {
                return kChartNotDone;
            }
            const std::uint32_t count = RecordArrayCount(s.Rows);
            index = -1;
            for (std::uint32_t i = 0; i < count && index < 0; ++i) {
                if (RecordArrayGet(s.Rows, stored.data(), i) != kStoreDone) return kChartNotDone;
                if (CompareX(s, stored.data(), row.X) == 0) index = static_cast<std::int32_t>(i);
            }
            if (index < 0) return kChartNotDone;
        }
        if (RecordArrayDelete(s.Rows, static_cast<std::uint32_t>(index)) != kStoreDone) return kChartNotDone;
    } else if (index < s.FirstStored) {
        --s.FirstStored;
    } else if (IsStoredRow(s, index)) {
        if (RecordArrayDelete(s.Rows, static_cast<std::uint32_t>(index - s.FirstStored)) != kStoreDone)
            return kChartNotDone;
    }
    if (index == 0) {
        // The remaining rows keep their X labels.
        ChartAxis& axis = s.Definition.CategoryAxis;
        if (s.IsDouble())
            axis.Origin = ChartNumber::FromDouble(axis.Origin.AsDouble() + axis.Step.AsDouble());
        else
            axis.Origin = ChartNumber::FromInt(static_cast<std::int32_t>(static_cast<std::uint32_t>(axis.Origin.AsInt()) +
                                                                         static_cast<std::uint32_t>(axis.Step.AsInt())));
    }
    const int position = GetScrollPos(hwnd, SB_HORZ);
    if (AfterRowChange(hwnd, s, -1, false)) {
        const int type = s.ChartType();
        int low = 0, high = 0;
        GetScrollRange(hwnd, SB_HORZ, &low, &high);
        if (position > high && IsPieType(type)) {
            SetScrollPos(hwnd, SB_HORZ, high, false);
            s.FirstRow = s.LastRow = s.RowCount - 1;
        } else if (position > high && !PlacesRowsByX(type)) {
            SetScrollPos(hwnd, SB_HORZ, high, false);
            s.LastRow = s.RowCount - 1;
            s.FirstRow = s.RowCount - s.Definition.CategoryAxis.Count;
        }
    }
    return kChartDone;
}

int DeleteAllRows(HWND hwnd, ChartState& s) {
    if (RecordArrayClear(s.Rows) != kStoreDone) return kChartNotDone;
    s.FirstStored = 0;
    s.FirstRow = 0;
    s.LastRow = s.Definition.CategoryAxis.Count - 1;
    s.RowCount = 0;
    SetScrollRange(hwnd, SB_HORZ, 0, 0, false);
    SetScrollPos(hwnd, SB_HORZ, 0, false);
    return kChartDone;
}

// The stored position of row `index`, or the answer that refuses it.
int StorePosition(const ChartState& s, WPARAM mode, const ChartRow& row, std::uint32_t* position) {
    if (mode == 1) return s.Strip() ? kChartBadArgument : kChartNotDone;
    if (mode != 0 || row.Index < 0 || row.Index >= s.RowCount) return kChartBadArgument;
    if (!s.Strip()) {
        *position = static_cast<std::uint32_t>(row.Index);
        return kChartDone;
    }
    if (!IsStoredRow(s, row.Index)) return kChartNotDone;
    *position = static_cast<std::uint32_t>(row.Index - s.FirstStored);
    return kChartDone;
}

int GetRow(const ChartState& s, WPARAM mode, ChartRow& row) {
    std::uint32_t position = 0;
    if (int answer = StorePosition(s, mode, row, &position); answer != kChartDone) return answer;
    if (row.X == nullptr || (row.Values == nullptr && s.SeriesCount() > 0)) return kChartBadArgument;
    Record record;
    try {
        record.assign(RecordSize(s), 0);
    } catch (const std::bad_alloc&) {
        return kChartNotDone;
    }
    if (RecordArrayGet(s.Rows, record.data(), position) != kStoreDone) return kChartNotDone;
    const std::size_t width = s.ValueSize();
    std::memcpy(row.X, record.data(), width);
    if (s.SeriesCount() > 0) std::memcpy(row.Values, record.data() + width, width * s.SeriesCount());
    if (LabelTravels(s) && row.Label != nullptr)
        CopyChartText(row.Label, reinterpret_cast<const char*>(record.data() + LabelOffset(s)));
    return kChartDone;
}

int SetRow(HWND hwnd, ChartState& s, WPARAM mode, const ChartRow& row) {
    std::uint32_t position = 0;
    if (int answer = StorePosition(s, mode, row, &position); answer != kChartDone) return answer;
    Record record;
    if (int built = BuildRecord(s, row, &record); built != kChartDone) return built;
    if (RecordArraySet(s.Rows, record.data(), position) != kStoreDone) return kChartNotDone;
    const bool by_x = PlacesRowsByX(s.ChartType());
    if (!s.Strip() && by_x && row.Index == s.RowCount - 1) SetRangeByX(hwnd, s, false);
    if ((row.Index >= s.FirstRow && row.Index <= s.LastRow) || by_x) RepaintChart(hwnd);
    return kChartDone;
}

}  // namespace

bool HandleRowMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
    switch (message) {
        case CHM_ADDROW: case CHM_INSERTROW: case CHM_DELETEROW: case CHM_DELETEALLROWS: case CHM_GETROW:
        case CHM_SETROW:
            break;
        default:
            return false;
    }
    std::shared_ptr<ChartState> state = ChartOf(hwnd);
    auto* row = reinterpret_cast<ChartRow*>(lparam);
    int answer = kChartBadArgument;
    if (state != nullptr && (row != nullptr || message == CHM_DELETEALLROWS)) {
        ChartState& s = *state;
        switch (message) {
            case CHM_ADDROW: answer = AddRow(hwnd, s, *row); break;
            case CHM_INSERTROW: answer = InsertRow(hwnd, s, wparam, *row); break;
            case CHM_DELETEROW: answer = DeleteRow(hwnd, s, wparam, *row); break;
            case CHM_DELETEALLROWS: answer = DeleteAllRows(hwnd, s); break;
            case CHM_GETROW: answer = GetRow(s, wparam, *row); break;
            case CHM_SETROW: answer = SetRow(hwnd, s, wparam, *row); break;
            default: break;
        }
    }
    if (message != CHM_GETROW && message != CHM_SETROW) RepaintChart(hwnd);
    *result = answer;
    return true;
}

}  // namespace controls
