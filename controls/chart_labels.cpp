// The texts of the chart's labels, the control's number format and the label thinning rules.

#include "controls/chart_labels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "controls/chart_geometry.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"

namespace controls {

using namespace platform::gdi;

namespace {

int Finish(char* buffer) {
    // Whatever the host wrote, the text ends inside the buffer.
    buffer[kChartTextSize - 1] = '\0';
    return static_cast<int>(std::strlen(buffer));
}

int Write(char* buffer, const std::string& text) {
    const std::size_t length = std::min<std::size_t>(text.size(), kChartTextSize - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return static_cast<int>(length);
}

int AskHost(HWND hwnd, const ChartState& s, int code, std::intptr_t key, char* buffer) {
    std::memset(buffer, 0, kChartTextSize);
    if (s.Definition.Callback != nullptr)
        s.Definition.Callback(hwnd, code, key, reinterpret_cast<std::intptr_t>(buffer), kChartTextSize);
    return Finish(buffer);
}

// A "%ld" of the system's 32-bit long: integer label arithmetic wraps as it did there.
std::string LongText(std::int64_t value) { return std::to_string(static_cast<std::int32_t>(static_cast<std::uint32_t>(value))); }

std::string DoubleText(const ChartState& s, double value) {
    char text[kChartTextSize];
    return ChartFormatNumber(value, s, text);
}

std::int64_t Wrap(std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); }

// Value and depth numbers by chart type, from an axis's origin and step.
int NumberByType(const ChartState& s, const ChartAxis& axis, int index, char* buffer) {
    const int type = s.ChartType();
    if (type == 11 || type == 42) {
        const int count = s.Definition.ValueAxis.Count;
        if (count == 0) return Write(buffer, "");
        return Write(buffer, LongText(std::int64_t{index} * 100 / count));
    }
    if (type == 43) {
        if (s.IsDouble()) return Write(buffer, DoubleText(s, std::pow(10.0, index)));
        std::uint32_t power = 1;
        for (int i = 0; i < index; ++i) power *= 10u;
        return Write(buffer, LongText(power));
    }
    if (type >= 1 && type <= 9) {
        if (s.IsDouble()) return Write(buffer, DoubleText(s, index * axis.Step.AsDouble()));
        return Write(buffer, LongText(std::int64_t{index} * axis.Step.AsInt()));
    }
    if (s.IsDouble()) return Write(buffer, DoubleText(s, axis.Origin.AsDouble() + index * axis.Step.AsDouble()));
    return Write(buffer, LongText(axis.Origin.AsInt() + std::int64_t{index} * axis.Step.AsInt()));
}

int OriginPlusStep(const ChartState& s, const ChartAxis& axis, std::int64_t index, char* buffer) {
    if (s.IsDouble())
        return Write(buffer, DoubleText(s, axis.Origin.AsDouble() + static_cast<double>(index) * axis.Step.AsDouble()));
    return Write(buffer, LongText(axis.Origin.AsInt() + index * axis.Step.AsInt()));
}

// The host is asked with a pointer to the tick value Origin + index x Step in the value type.
int AskHostForTick(HWND hwnd, const ChartState& s, const ChartAxis& axis, int index, int code, char* buffer) {
    if (s.IsDouble()) {
        double value = axis.Origin.AsDouble() + index * axis.Step.AsDouble();
        return AskHost(hwnd, s, code, reinterpret_cast<std::intptr_t>(&value), buffer);
    }
    std::int32_t value = static_cast<std::int32_t>(Wrap(axis.Origin.AsInt() + std::int64_t{index} * axis.Step.AsInt()));
    return AskHost(hwnd, s, code, reinterpret_cast<std::intptr_t>(&value), buffer);
}

}  // namespace

int ChartLabelText(HWND hwnd, const ChartState& s, int axis, int index, char* buffer) {
    buffer[0] = '\0';
    const ChartDefinition& d = s.Definition;
    const int type = d.ChartType;
    switch (axis) {
        case kCategoryAxis: {
            const int kind = d.CategoryAxis.LabelKind & 0xF;
            if ((d.Styles & CHF_CALLBACKXLABELS) != 0) {
                if (PlacesRowsByX(type) && kind == 3) return 0;
                return AskHost(hwnd, s, CHC_XLABEL, index, buffer);
            }
            if (kind == 2) {
                std::int64_t i = index;
                if (PlacesRowsByX(type)) i -= platform::ui::GetScrollPos(hwnd, platform::ui::SB_HORZ);
                return OriginPlusStep(s, d.CategoryAxis, i, buffer);
            }
            if (kind == 3) {
                RowReader row(s);
                if (!row.Read(index)) return 0;
                const char* label = row.Label();
                const std::size_t length = strnlen(label, kChartTextSize);
                if (length >= kChartTextSize) return 0;
                std::memcpy(buffer, label, length + 1);
                return static_cast<int>(length);
            }
            if (kind == 4) return AskHost(hwnd, s, CHC_XLABEL, index, buffer);
            return 0;
        }
        case kValueAxis: {
            const int kind = d.ValueAxis.LabelKind & 0xF;
            if (kind == 2) return NumberByType(s, d.ValueAxis, index, buffer);
            if (kind == 4) return AskHostForTick(hwnd, s, d.ValueAxis, index, CHC_VALUELABEL, buffer);
            return 0;
        }
        case kSeriesAxis: {
            const int kind = d.SeriesAxis.LabelKind & 0xF;
            if (kind == 2) return OriginPlusStep(s, d.SeriesAxis, index, buffer);
            if (kind == 3) {
                if (index < 0 || index >= d.SeriesCount || d.SeriesAxis.Texts == nullptr) return 0;
                const char* text = d.SeriesAxis.Texts[index];
                return Write(buffer, text != nullptr ? std::string(text, strnlen(text, kChartTextSize - 1)) : "");
            }
            if (kind == 4) return AskHost(hwnd, s, CHC_SERIESLABEL, index, buffer);
            return 0;
        }
        case kDepthAxis: {
            const int kind = s.DepthAxis.LabelKind & 0xF;
            if (kind == 2) return NumberByType(s, s.DepthAxis, index, buffer);
            if (kind == 4) return AskHostForTick(hwnd, s, s.DepthAxis, index, CHC_DEPTHLABEL, buffer);
            return 0;
        }
        default:
            return 0;
    }
}

char* ChartFormatNumber(double value, const ChartState& s, char* buffer) {
    const int digits = std::clamp(s.Digits, 1, 40);
    const int decimals = std::clamp(s.Decimals, 0, 40);
    std::string general;
    if (!std::isfinite(value)) {
        general = std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
        Write(buffer, general);
        return buffer;
    }
    bool exponent = false;
    if (value == 0) {
        general = "0.";
    } else {
        // The significant digits, rounded, tell the decimal exponent.
        char e_form[96];
        std::snprintf(e_form, sizeof e_form, "%.*e", digits - 1, value);
        const char* e = std::strchr(e_form, 'e');
        const int x = std::atoi(e + 1);
        if (x < -1 || x >= digits) {
            exponent = true;
            std::string mantissa(e_form, static_cast<std::size_t>(e - e_form));
            if (mantissa.find('.') == std::string::npos) mantissa += '.';
            while (mantissa.back() == '0') mantissa.pop_back();
            char exp_text[16];
            std::snprintf(exp_text, sizeof exp_text, "e%c%03d", x < 0 ? '-' : '+', std::abs(x));
            general = mantissa + exp_text;
        } else {
            char f_form[96];
            std::snprintf(f_form, sizeof f_form, "%.*f", std::max(0, digits - 1 - x), value);
            general = f_form;
            if (general.find('.') == std::string::npos) general += '.';
            while (general.back() == '0') general.pop_back();
        }
    }
    if (!exponent) {
        // The fixed digits with Decimals decimals; when the value rounds below a tenth there the
        // point stands before the first digit and the general text stays.
        char fixed[400];
        std::snprintf(fixed, sizeof fixed, "%.*f", decimals, std::fabs(value));
        const std::string text(fixed);
        const std::size_t point = text.find('.');
        const std::string whole = point == std::string::npos ? text : text.substr(0, point);
        const std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
        const bool before_first_digit = whole == "0" && value != 0 && fraction.find_first_not_of('0') != 0 &&
                                        fraction.find_first_not_of('0') != std::string::npos;
        if (!before_first_digit) general = general.substr(0, general.find('.')) + "." + fraction;
    }
    Write(buffer, general);
    return buffer;
}

int ChartDeleteObject(GdiObject object) {
    if (!object) return 0;
    if (IsStockObject(object)) return 1;
    return DeleteObject(object) ? 1 : 0;
}

// ---- Thinning ----

LabelThinning ThinUpwards(int intervals, int pitch, int line_height) {
    LabelThinning t;
    if (intervals <= 0) return t;
    if (pitch <= 0) {
        if (intervals == 1)
            t.none = true;
        else
            t.two_labels = true;
        return t;
    }
    const int limit = TruncToInt(1.1 * line_height);
    std::int64_t q = pitch;
    int c = intervals;
    while (q < limit && c > 2) {
        q *= 2;
        c = c / 2 + 1;
    }
    t.step = static_cast<int>(q / pitch);
    t.two_labels = c == 2 || intervals == 2;
    return t;
}

LabelThinning ThinAcross(const std::vector<int>& widths, int pitch, int char_width, int line_height, bool turned) {
    LabelThinning t;
    const int n = static_cast<int>(widths.size());
    std::int64_t k = 1;
    if (turned) {
        while (k <= n && line_height >= k * pitch) k *= 2;
    } else {
        while (k <= n) {
            int widest = 0;
            for (std::int64_t u = 0; u < n; u += k) widest = std::max(widest, widths[static_cast<std::size_t>(u)]);
            if (std::int64_t{widest + 1} * char_width < k * pitch) break;
            k *= 2;
        }
    }
    t.step = static_cast<int>(std::min<std::int64_t>(k, 1 << 30));
    t.two_labels = k >= n - 1;
    return t;
}

LabelThinning ThinAlongBottom(const std::vector<int>& widths, int char_width, int length) {
    LabelThinning t;
    const int n = static_cast<int>(widths.size()) - 1;
    std::int64_t k = 1;
    while (k <= n) {
        std::int64_t sum = 0;
        for (std::int64_t i = 0; i <= n; i += k) sum += widths[static_cast<std::size_t>(i)] + 1;
        if (sum * char_width < length) break;
        k *= 2;
    }
    t.step = static_cast<int>(std::min<std::int64_t>(k, 1 << 30));
    t.two_labels = k >= n - 1;
    return t;
}

}  // namespace controls
