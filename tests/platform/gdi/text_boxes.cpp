#include "tests/platform/gdi/text_boxes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace test_support {

namespace {

// Texts that share less than this much of a pixel only touch.
constexpr double kSlack = 0.01;

// The integer after `key` in `line` (from `from` on); false when the key is missing.
bool IntAfter(const std::string& line, const std::string& key, std::size_t from, int* value, std::size_t* end = nullptr) {
    const std::size_t at = line.find(key, from);
    if (at == std::string::npos) return false;
    const char* start = line.c_str() + at + key.size();
    char* stop = nullptr;
    const long v = std::strtol(start, &stop, 10);
    if (stop == start) return false;
    *value = static_cast<int>(v);
    if (end != nullptr) *end = static_cast<std::size_t>(stop - line.c_str());
    return true;
}

// The projections of a box's corners on an axis.
std::pair<double, double> Project(const TextBox& box, double ax, double ay) {
    double low = std::numeric_limits<double>::max(), high = std::numeric_limits<double>::lowest();
    for (const auto& c : box.corners) {
        const double p = c[0] * ax + c[1] * ay;
        low = std::min(low, p);
        high = std::max(high, p);
    }
    return {low, high};
}

bool Separated(const TextBox& a, const TextBox& b, const TextBox& edges) {
    for (int i = 0; i < 2; ++i) {
        const auto& p = edges.corners[static_cast<std::size_t>(i)];
        const auto& q = edges.corners[static_cast<std::size_t>(i + 1)];
        const double ax = -(q[1] - p[1]), ay = q[0] - p[0];
        const double length = std::hypot(ax, ay);
        if (length == 0) continue;
        const auto [a_low, a_high] = Project(a, ax / length, ay / length);
        const auto [b_low, b_high] = Project(b, ax / length, ay / length);
        if (a_high <= b_low + kSlack || b_high <= a_low + kSlack) return true;
    }
    return false;
}

bool InsideRect(const TextBox& box, const platform::gdi::Rect& area) {
    return std::all_of(box.corners.begin(), box.corners.end(), [&](const auto& c) {
        return c[0] >= area.left - kSlack && c[0] <= area.right + kSlack && c[1] >= area.top - kSlack &&
               c[1] <= area.bottom + kSlack;
    });
}

std::string Describe(const TextBox& box) {
    double left = std::numeric_limits<double>::max(), top = left, right = std::numeric_limits<double>::lowest(), bottom = right;
    for (const auto& c : box.corners) {
        left = std::min(left, c[0]);
        right = std::max(right, c[0]);
        top = std::min(top, c[1]);
        bottom = std::max(bottom, c[1]);
    }
    char where[96];
    std::snprintf(where, sizeof where, " at (%.0f,%.0f)-(%.0f,%.0f)", left, top, right, bottom);
    return "\"" + box.text + "\"" + where;
}

// The device points of a drawing line: "x,y" pairs between " D[" and "]".
std::vector<std::array<double, 2>> DevicePoints(const std::string& line) {
    std::vector<std::array<double, 2>> points;
    const std::size_t open = line.find(" D[");
    const std::size_t close = open == std::string::npos ? open : line.find(']', open);
    if (close == std::string::npos) return points;
    std::size_t at = open + 3;
    while (at < close) {
        int x = 0, y = 0;
        std::size_t end = 0;
        if (!IntAfter(line, "", at, &x, &end) || line[end] != ',' || !IntAfter(line, ",", end, &y, &end)) break;
        points.push_back({static_cast<double>(x), static_cast<double>(y)});
        at = end + 1;
    }
    return points;
}

}  // namespace

std::vector<TextBox> RecordedTextBoxes(const std::vector<std::string>& lines) {
    std::vector<TextBox> boxes;
    for (const std::string& line : lines) {
        if (line.rfind("TextOut ", 0) != 0) continue;
        int x = 0, y = 0;
        std::size_t after_point = 0;
        const std::size_t device = line.find(" D[");
        if (device == std::string::npos || !IntAfter(line, " D[", 0, &x, &after_point) ||
            !IntAfter(line, ",", after_point, &y))
            continue;
        const std::size_t open = line.find("] \"", device);
        const std::size_t close = line.rfind("\" font=");
        if (open == std::string::npos || close == std::string::npos || close < open + 3) continue;
        TextBox box;
        box.text = line.substr(open + 3, close - open - 3);
        box.line = line;
        if (box.text.find_first_not_of(' ') == std::string::npos) continue;
        // font=<face>,<height>,<weight>,<escapement>: the escapement follows the third comma.
        std::size_t comma = close;
        for (int i = 0; i < 3 && comma != std::string::npos; ++i) comma = line.find(',', comma + 1);
        int escapement = 0, cell = 0;
        if (comma == std::string::npos || !IntAfter(line, ",", comma, &escapement) || !IntAfter(line, " cell=", close, &cell))
            continue;
        // The recording font: every character half the cell wide, the ascent three quarters of it.
        // Blanks at either end show nothing: the box covers the characters between them.
        const double char_width = std::max(1, cell / 2);
        const double width = static_cast<double>(box.text.size()) * char_width;
        const double height = cell;
        const double ascent = cell - cell / 4;
        double u = 0, v = 0;
        if (line.find(" align=center") != std::string::npos) u = -width / 2;
        if (line.find(" align=right") != std::string::npos) u = -width;
        const std::size_t first = box.text.find_first_not_of(' ');
        const std::size_t last = box.text.find_last_not_of(' ');
        u += static_cast<double>(first) * char_width;
        const double shown = static_cast<double>(last - first + 1) * char_width;
        if (line.find(",baseline ") != std::string::npos) v = -ascent;
        if (line.find(",bottom ") != std::string::npos) v = -height;
        const double angle = escapement * 3.14159265358979 / 1800;
        const double cs = std::cos(angle), sn = std::sin(angle);
        const double text_space[4][2] = {{u, v}, {u + shown, v}, {u + shown, v + height}, {u, v + height}};
        for (int i = 0; i < 4; ++i) {
            const double tu = text_space[i][0], tv = text_space[i][1];
            // Screen y runs down: a positive escapement turns the text counter-clockwise.
            box.corners[static_cast<std::size_t>(i)] = {x + tu * cs + tv * sn, y - tu * sn + tv * cs};
        }
        int l = 0, t = 0, r = 0, b = 0;
        std::size_t at = 0;
        if (IntAfter(line, " clip=(", close, &l, &at) && IntAfter(line, ",", at, &t, &at) && IntAfter(line, ",", at, &r, &at) &&
            IntAfter(line, ",", at, &b)) {
            box.clipped = true;
            box.clip = {l, t, r, b};
        }
        boxes.push_back(std::move(box));
    }
    return boxes;
}

bool BoxesOverlap(const TextBox& a, const TextBox& b) { return !Separated(a, b, a) && !Separated(a, b, b); }

bool BoxInside(const TextBox& box, const platform::gdi::Rect& area) { return InsideRect(box, area); }

// The box grown by `by` pixels on every side, along its own edges.
TextBox Grown(const TextBox& box, double by) {
    const auto& c = box.corners;
    const double l1 = std::hypot(c[1][0] - c[0][0], c[1][1] - c[0][1]), l2 = std::hypot(c[3][0] - c[0][0], c[3][1] - c[0][1]);
    if (by == 0 || l1 == 0 || l2 == 0) return box;
    const double ax = (c[1][0] - c[0][0]) / l1 * by, ay = (c[1][1] - c[0][1]) / l1 * by;
    const double bx = (c[3][0] - c[0][0]) / l2 * by, by2 = (c[3][1] - c[0][1]) / l2 * by;
    TextBox grown = box;
    grown.corners = {{{c[0][0] - ax - bx, c[0][1] - ay - by2},
                      {c[1][0] + ax - bx, c[1][1] + ay - by2},
                      {c[2][0] + ax + bx, c[2][1] + ay + by2},
                      {c[3][0] - ax + bx, c[3][1] - ay + by2}}};
    return grown;
}

std::vector<std::string> TextsCrossedByLines(const std::vector<std::string>& lines, int clearance) {
    std::vector<std::string> faults;
    const std::vector<TextBox> boxes = RecordedTextBoxes(lines);
    for (const std::string& line : lines) {
        if (line.rfind("LineTo ", 0) != 0 && line.rfind("Polyline ", 0) != 0) continue;
        const auto points = DevicePoints(line);
        for (std::size_t k = 0; k + 1 < points.size(); ++k) {
            // A segment is a box of no width: the same test of separating directions applies.
            TextBox segment;
            segment.corners = {points[k], points[k + 1], points[k + 1], points[k]};
            for (const TextBox& box : boxes)
                if (BoxesOverlap(Grown(box, clearance), segment))
                    faults.push_back(Describe(box) + " is crossed by " + line.substr(0, line.find(" pen=")));
        }
    }
    return faults;
}

std::vector<std::string> TextLayoutFaults(const std::vector<std::string>& lines, const platform::gdi::Rect& area) {
    std::vector<std::string> faults;
    const std::vector<TextBox> boxes = RecordedTextBoxes(lines);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        if (!BoxInside(boxes[i], area)) faults.push_back(Describe(boxes[i]) + " leaves the picture");
        if (boxes[i].clipped && !BoxInside(boxes[i], boxes[i].clip)) faults.push_back(Describe(boxes[i]) + " is cut by its clip");
        for (std::size_t j = i + 1; j < boxes.size(); ++j)
            if (BoxesOverlap(boxes[i], boxes[j])) faults.push_back(Describe(boxes[i]) + " meets " + Describe(boxes[j]));
    }
    return faults;
}

}  // namespace test_support
