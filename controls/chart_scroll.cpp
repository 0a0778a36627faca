// Horizontal scrolling: the position's meaning by chart type, the host's say over each scroll,
// the strip store refilled from the host around the new position, and the fast scroll of the
// flat types, which moves the plot's pixels by whole slots and repaints only what the move
// cannot give (the new strip, the edges of the plot and the labels).

#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <limits>
#include <vector>

#include "controls/chart_geometry.h"
#include "controls/chart_interaction.h"
#include "controls/chart_scroll.h"
#include "controls/chart_window.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"

namespace controls {

using namespace platform::ui;

namespace {

// Pixels repainted beyond the strip that a fast scroll uncovers and around the axis line:
// enough for the point markers and line ends that reach past their own slot.
constexpr int kFastScrollMargin = 12;

int Callback(HWND hwnd, const ChartState& s, int code, std::intptr_t key, std::intptr_t data, std::intptr_t size) {
    return s.Definition.Callback != nullptr ? s.Definition.Callback(hwnd, code, key, data, size) : 0;
}

std::int32_t Stored(const ChartState& s) { return static_cast<std::int32_t>(RecordArrayCount(s.Rows)); }

// One row asked of the host and turned into a stored record; false when the host refuses it or
// there is no host to ask.
class RowFetcher {
public:
    RowFetcher(HWND hwnd, const ChartState& s)
        : hwnd_(hwnd),
          s_(s),
          x_(8),
          values_(static_cast<std::size_t>(std::max(s.SeriesCount(), 0)) * 8 + 8),
          label_(kChartTextSize),
          record_(RowRecordSize(s.Definition.ValueType, s.SeriesCount())) {}

    bool Fetch(std::int32_t index) {
        if (s_.Definition.Callback == nullptr || record_.empty()) return false;
        // Every row starts from zeros, so a host that fills only part of it leaves no trace of
        // the row before.
        std::fill(x_.begin(), x_.end(), 0);
        std::fill(values_.begin(), values_.end(), 0);
        std::fill(label_.begin(), label_.end(), 0);
        ChartRow row;
        row.X = x_.data();
        row.Values = values_.data();
        row.Label = label_.data();
        row.Index = index;
        if (s_.Definition.Callback(hwnd_, CHC_GETROW, index, index, reinterpret_cast<std::intptr_t>(&row)) != 0)
            return false;
        const std::size_t width = static_cast<std::size_t>(s_.ValueSize());
        std::fill(record_.begin(), record_.end(), 0);
        std::memcpy(record_.data(), x_.data(), width);
        std::memcpy(record_.data() + width, values_.data(), width * static_cast<std::size_t>(s_.SeriesCount()));
        if ((s_.Definition.CategoryAxis.LabelKind & 0xF) == 3) {
            label_.back() = '\0';
            CopyChartText(reinterpret_cast<char*>(record_.data() + record_.size() - kChartTextSize), label_.data());
        }
        return true;
    }
    const std::uint8_t* Record() const { return record_.data(); }

private:
    HWND hwnd_;
    const ChartState& s_;
    std::vector<std::uint8_t> x_;
    std::vector<std::uint8_t> values_;
    std::vector<char> label_;
    std::vector<std::uint8_t> record_;
};

bool DropLast(ChartState& s) {
    const std::int32_t stored = Stored(s);
    return stored > 0 && RecordArrayDelete(s.Rows, static_cast<std::uint32_t>(stored - 1)) == kStoreDone;
}

bool DropFirst(ChartState& s) {
    if (Stored(s) == 0 || RecordArrayDelete(s.Rows, 0) != kStoreDone) return false;
    ++s.FirstStored;
    return true;
}

// Row `index` in front of the store.
bool StoreInFront(ChartState& s, const std::uint8_t* record, std::int32_t index) {
    if (Stored(s) >= s.StripCapacity && !DropLast(s)) return false;
    if (RecordArrayInsert(s.Rows, record, 0) != kStoreDone) {
        if (!DropLast(s) || RecordArrayInsert(s.Rows, record, 0) != kStoreDone) return false;
    }
    s.FirstStored = index;
    return true;
}

// The next row behind the store; `wanted` is the first row the view needs.
bool StoreBehind(ChartState& s, const std::uint8_t* record, std::int32_t wanted) {
    if (Stored(s) >= s.StripCapacity && !DropFirst(s)) return false;
    if (RecordArrayAppend(s.Rows, record, nullptr) == kStoreDone) return true;
    if (Stored(s) == 0 || s.FirstStored >= wanted || !DropFirst(s)) return false;
    return RecordArrayAppend(s.Rows, record, nullptr) == kStoreDone;
}

bool EmptyStore(ChartState& s) { return RecordArrayClear(s.Rows) == kStoreDone; }

// Going forward: rows after the store up to `high`; a jump past the store that would not fit
// starts it anew at `low`.
bool RefillForward(ChartState& s, RowFetcher& fetcher, std::int32_t a, std::int64_t f, std::int64_t low,
                   std::int64_t high) {
    const std::int64_t e = std::int64_t{s.FirstStored} + Stored(s) - 1;
    if (f <= e) return true;
    std::int64_t from = e + 1;
    if (low > e && high - s.FirstStored + 1 > s.StripCapacity) {
        if (!EmptyStore(s)) return false;
        s.FirstStored = static_cast<std::int32_t>(low);
        from = low;
    }
    for (std::int64_t r = from; r <= high; ++r) {
        const auto row = static_cast<std::int32_t>(r);
        if (!fetcher.Fetch(row) || !StoreBehind(s, fetcher.Record(), a)) return false;
    }
    return true;
}

}  // namespace

bool RefillStrip(HWND hwnd, ChartState& s, std::int32_t a) {
    const std::int64_t count = s.Definition.CategoryAxis.Count;
    const std::int64_t last_row = std::int64_t{s.RowCount} - 1;
    const std::int64_t f = std::min<std::int64_t>(a + count, last_row);
    const std::int64_t e = std::int64_t{s.FirstStored} + Stored(s) - 1;
    if (s.FirstStored <= a && f <= e) return true;
    const std::int64_t low = std::max<std::int64_t>(a - count, 0);
    const std::int64_t high = std::min<std::int64_t>(f + count, last_row);
    RowFetcher fetcher(hwnd, s);
    if (a < s.FirstStored) {
        std::int64_t from = std::int64_t{s.FirstStored} - 1;
        if (high < s.FirstStored && e - low + 1 > s.StripCapacity) {
            if (!EmptyStore(s)) return false;
            from = high;
        }
        for (std::int64_t r = from; r >= low; --r) {
            const auto row = static_cast<std::int32_t>(r);
            if (!fetcher.Fetch(row) || !StoreInFront(s, fetcher.Record(), row)) return false;
        }
        // A store that held nothing beyond the gap (rows deleted meanwhile) still lacks the
        // rows after it: they are fetched going forward.
        if (f <= std::int64_t{s.FirstStored} + Stored(s) - 1) return true;
    }
    return RefillForward(s, fetcher, a, f, low, high);
}
namespace {

bool TitleShown(const ChartState& s) {
    return (s.Definition.Styles & CHF_NOTITLE) == 0 && s.ChartTitle[0] != '\0';
}

// Moving pixels gives the same picture as painting them anew only where the picture repeats
// slot by slot: not under hatch brushes (anchored to the device origin) or a styled grid pen
// (its dashes counted from the line's start).
bool PictureRepeatsBySlot(const ChartState& s) {
    if (s.GridPenStyle != platform::gdi::PS_SOLID) return false;
    for (int i = 0; i < s.SeriesCount() && i < s.StyleCount(); ++i) {
        const std::uint8_t pattern = s.SeriesStyles[static_cast<std::size_t>(i)].Pattern;
        if (pattern >= 2 && pattern <= 7) return false;
    }
    return true;
}

void Invalidate(HWND hwnd, int left, int top, int right, int bottom) {
    if (right <= left || bottom <= top) return;
    const RECT r{left, top, right, bottom};
    InvalidateRect(hwnd, &r, false);
}

// Moves the plot by `rows` slots and repaints what the move does not give: the strip that comes
// into view, the plot's edges (where the data are clipped) and the category labels.
void ScrollFast(HWND hwnd, ChartState& s, int rows) {
    RECT client;
    GetClientRect(hwnd, &client);
    const int type = s.ChartType();
    const ChartDefinition& d = s.Definition;
    const int slot = SlotWidth(s);
    const auto clamp = [](std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, -1000000, 1000000)); };
    const int rows_extent = clamp(std::int64_t{slot} * (IsPointType(type) ? d.CategoryAxis.Count - 1 : d.CategoryAxis.Count));
    const int value_extent = clamp(std::int64_t{s.CellHeight} * d.ValueAxis.Count);
    const int band_top = client.top + (TitleShown(s) ? s.TitleLineHeight * 3 / 2 + 11 : 5);
    const int shift = clamp(std::int64_t{rows} * slot);
    const int m = kFastScrollMargin;
    if (IsHorizontalBarType(type)) {
        // Rows run up the screen: a later row comes down into view from the top.
        const int top = s.OriginY - rows_extent, right = s.OriginX + value_extent;
        const RECT plot{s.OriginX + 1, std::max(band_top, top - m), right + 1, s.OriginY + 1};
        ScrollWindow(hwnd, 0, shift, &plot, &plot);
        if (shift > 0)
            Invalidate(hwnd, plot.left, top - m, plot.right, top + shift + slot + m);
        else
            Invalidate(hwnd, plot.left, s.OriginY + shift - slot - m, plot.right, s.OriginY + 1);
        Invalidate(hwnd, plot.left, top - m, plot.right, top + slot + m + 1);
        Invalidate(hwnd, right - m, plot.top, right + m + 1, plot.bottom);
        Invalidate(hwnd, client.left, client.top, s.OriginX + m + 1, client.bottom);
        Invalidate(hwnd, client.left, s.OriginY - slot - m, client.right, client.bottom);
    } else {
        const int right = s.OriginX + rows_extent;
        const RECT plot{s.OriginX + 1, band_top, right + 1, s.OriginY + 1};
        ScrollWindow(hwnd, -shift, 0, &plot, &plot);
        if (shift > 0)
            Invalidate(hwnd, right - shift - slot - m, band_top, right + 1, client.bottom);
        else
            Invalidate(hwnd, s.OriginX, band_top, s.OriginX - shift + slot + m, client.bottom);
        // The first and last slots: the areas open and close there.
        Invalidate(hwnd, s.OriginX - m, band_top, s.OriginX + slot + m + 1, client.bottom);
        Invalidate(hwnd, right - slot - m, band_top, right + m + 1, client.bottom);
        Invalidate(hwnd, client.left, s.OriginY - m, client.right, client.bottom);
    }
    UpdateWindow(hwnd);
}

bool UsesFastScroll(const ChartState& s, int rows) {
    const int type = s.ChartType();
    return IsFlatType(type) && type != 32 && type != 38 && std::abs(std::int64_t{rows}) <= s.Definition.CategoryAxis.Count &&
           PictureRepeatsBySlot(s);
}

void MoveCategoryOrigin(ChartState& s, int rows) {
    ChartAxis& axis = s.Definition.CategoryAxis;
    if (s.IsDouble())
        axis.Origin = ChartNumber::FromDouble(axis.Origin.AsDouble() + rows * axis.Step.AsDouble());
    else
        axis.Origin = ChartNumber::FromInt(static_cast<std::int32_t>(
            static_cast<std::uint32_t>(axis.Origin.AsInt()) +
            static_cast<std::uint32_t>(rows) * static_cast<std::uint32_t>(axis.Step.AsInt())));
}

int AddClamped(std::int64_t a, std::int64_t b) {
    return static_cast<int>(std::clamp<std::int64_t>(a + b, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

void ChartHScroll(HWND hwnd, ChartState& s, int code, int thumb) {
    int low = 0, high = 0;
    GetScrollRange(hwnd, SB_HORZ, &low, &high);
    const int p = GetScrollPos(hwnd, SB_HORZ);
    const int page = s.Definition.CategoryAxis.Count;
    int q;
    switch (code) {
        case SB_LINELEFT: q = AddClamped(p, -1); break;
        case SB_LINERIGHT: q = AddClamped(p, 1); break;
        case SB_PAGELEFT: q = AddClamped(p, -std::int64_t{page}); break;
        case SB_PAGERIGHT: q = AddClamped(p, page); break;
        case SB_THUMBPOSITION: q = thumb; break;
        case 6: q = high; break;
        case 7: q = low; break;
        default: return;
    }
    if (!s.Strip() && q == p) return;
    q = std::clamp(q, low, std::max(low, high));
    if (Callback(hwnd, s, CHC_SCROLL, p, q, 0) != 0) return;
    UpdateWindow(hwnd);
    const bool caret_in_view = SelectedRowInView(s);
    const int type = s.ChartType();
    if (PlacesRowsByX(type)) {
        MoveCategoryOrigin(s, q - p);
        s.FirstRow = AddClamped(s.FirstRow, std::int64_t{q} - p);
        s.LastRow = AddClamped(s.LastRow, std::int64_t{q} - p);
        SetScrollPos(hwnd, SB_HORZ, q, true);
        HideCaretOutOfView(hwnd, s, caret_in_view);
        RepaintChart(hwnd);
        return;
    }
    if (s.Strip()) {
        if (!RefillStrip(hwnd, s, q)) return;
        q = std::max(q, s.FirstStored);
        Callback(hwnd, s, CHC_SCROLLED, p, q, 0);
        if (q == p) return;
    }
    if (s.CanScroll == 0) return;
    s.FirstRow = AddClamped(s.FirstRow, std::int64_t{q} - p);
    s.LastRow = AddClamped(s.LastRow, std::int64_t{q} - p);
    SetScrollPos(hwnd, SB_HORZ, q, true);
    HideCaretOutOfView(hwnd, s, caret_in_view);
    if (UsesFastScroll(s, q - p))
        ScrollFast(hwnd, s, q - p);
    else
        RepaintChart(hwnd);
}

void ScrollChartToThumb(HWND hwnd, ChartState& state, int position) {
    ChartHScroll(hwnd, state, SB_THUMBPOSITION, position);
}

void RefillStripStore(HWND hwnd, ChartState& state) {
    if (state.Strip()) RefillStrip(hwnd, state, GetScrollPos(hwnd, SB_HORZ));
}

}  // namespace controls
