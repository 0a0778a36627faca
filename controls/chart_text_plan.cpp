// The boxes of a chart's texts and the plan of its axis texts: measured before they are drawn,
// given up by the rule of chart_text_plan.h until the rest can be read.

#include "controls/chart_text_plan.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "controls/chart_labels.h"

namespace controls {

using namespace platform::gdi;

namespace {

// Boxes that share less than this much of a pixel only touch.
constexpr double kTouchSlack = 0.01;

std::pair<double, double> ProjectOnAxis(const TextBox& box, double ax, double ay) {
    double low = std::numeric_limits<double>::max(), high = std::numeric_limits<double>::lowest();
    for (int i = 0; i < 4; ++i) {
        const double p = box.x[i] * ax + box.y[i] * ay;
        low = std::min(low, p);
        high = std::max(high, p);
    }
    return {low, high};
}

// Whether an edge direction of `edges` separates the two boxes.
bool SeparatedAlongEdges(const TextBox& a, const TextBox& b, const TextBox& edges) {
    for (int i = 0; i < 2; ++i) {
        const double ax = -(edges.y[i + 1] - edges.y[i]), ay = edges.x[i + 1] - edges.x[i];
        const double length = std::hypot(ax, ay);
        if (length == 0) continue;
        const auto [a_low, a_high] = ProjectOnAxis(a, ax / length, ay / length);
        const auto [b_low, b_high] = ProjectOnAxis(b, ax / length, ay / length);
        if (a_high <= b_low + kTouchSlack || b_high <= a_low + kTouchSlack) return true;
    }
    return false;
}

// The axis-title font turned by an escapement, selected while it lives. The state's title font
// keeps the escapement it was last drawn with.
class PlanTitleFont {
public:
    PlanTitleFont(HDC dc, ChartState& s, int escapement) : dc_(dc) {
        s.AxisTitleFont.lfEscapement = escapement;
        font_ = CreateFontIndirect(s.AxisTitleFont);
        if (font_) old_ = dc_->Select(font_);
    }
    ~PlanTitleFont() {
        if (font_) {
            dc_->Select(old_);
            ChartDeleteObject(font_);
        }
    }
    PlanTitleFont(const PlanTitleFont&) = delete;
    PlanTitleFont& operator=(const PlanTitleFont&) = delete;

private:
    HDC dc_;
    Font font_;
    Font old_;
};

}  // namespace

TextBox TextOutBox(int x, int y, int width, int height, int escapement) {
    TextBox box;
    const double angle = escapement * 3.14159265358979 / 1800;
    const double cs = std::cos(angle), sn = std::sin(angle);
    const double u[4] = {0, static_cast<double>(width), static_cast<double>(width), 0};
    const double v[4] = {0, 0, static_cast<double>(height), static_cast<double>(height)};
    for (int i = 0; i < 4; ++i) {
        // Screen y runs downwards: the turn is counter-clockwise as the eye sees it.
        box.x[i] = x + u[i] * cs + v[i] * sn;
        box.y[i] = y - u[i] * sn + v[i] * cs;
    }
    // Whole pixels for the texts that are not turned, so that neighbours that touch stay apart.
    if (escapement == 0)
        for (int i = 0; i < 4; ++i) {
            box.x[i] = std::round(box.x[i]);
            box.y[i] = std::round(box.y[i]);
        }
    return box;
}

TextBox RectBox(const RECT& r) {
    TextBox box;
    const double xs[4] = {static_cast<double>(r.left), static_cast<double>(r.right), static_cast<double>(r.right),
                          static_cast<double>(r.left)};
    const double ys[4] = {static_cast<double>(r.top), static_cast<double>(r.top), static_cast<double>(r.bottom),
                          static_cast<double>(r.bottom)};
    for (int i = 0; i < 4; ++i) {
        box.x[i] = xs[i];
        box.y[i] = ys[i];
    }
    return box;
}

bool BoxesMeet(const TextBox& a, const TextBox& b) { return !SeparatedAlongEdges(a, b, a) && !SeparatedAlongEdges(a, b, b); }

bool BoxInside(const TextBox& box, const RECT& area) {
    for (int i = 0; i < 4; ++i)
        if (box.x[i] < area.left - kTouchSlack || box.x[i] > area.right + kTouchSlack || box.y[i] < area.top - kTouchSlack ||
            box.y[i] > area.bottom + kTouchSlack)
            return false;
    return true;
}

int AxisTextPlan::MeasureWidth(const std::string& text, int escapement, int* height) {
    Size size;
    if (escapement != kInLabelFont) {
        PlanTitleFont font(dc_, s_, escapement);
        dc_->GetTextExtentPoint32(text, &size);
    } else {
        dc_->GetTextExtentPoint32(text, &size);
    }
    *height = size.cy;
    return size.cx;
}

void AxisTextPlan::AddTextOut(AxisTextRole role, int x, int y, const std::string& text, int escapement, int position,
                              int group) {
    if (text.empty()) return;
    int height = 0;
    const int width = MeasureWidth(text, escapement, &height);
    Item item{role, text, escapement, false, x, y, RECT{}, 0, position, group, TextOutBox(x, y, width, height,
                                                                                        escapement == kInLabelFont ? 0 : escapement),
              false};
    items_.push_back(item);
}

void AxisTextPlan::AddMovableTitle(int x, int y, const std::string& text, int escapement, int step, int steps) {
    const std::size_t before = items_.size();
    AddTextOut(AxisTextRole::kTitle, x, y, text, escapement);
    if (items_.size() == before) return;
    items_.back().step = step;
    items_.back().steps = steps;
}

void AxisTextPlan::AddDrawText(AxisTextRole role, const RECT& rect, const std::string& text, unsigned format,
                               int escapement, int group) {
    if (text.empty()) return;
    int height = 0;
    const int width = MeasureWidth(text, escapement, &height);
    int x = rect.left, y = rect.top;
    if ((format & DT_CENTER) != 0)
        x = (rect.left + rect.right - width) / 2;
    else if ((format & DT_RIGHT) != 0)
        x = rect.right - width;
    if ((format & DT_VCENTER) != 0)
        y = (rect.top + rect.bottom - height) / 2;
    else if ((format & DT_BOTTOM) != 0)
        y = rect.bottom - height;
    Item item{role, text, escapement, true, x, y, rect, format, 0, group, TextOutBox(x, y, width, height), false};
    item.cut = (format & DT_NOCLIP) == 0 && !BoxInside(item.box, rect);
    items_.push_back(item);
}

void AxisTextPlan::AddObstacle(const RECT& rect) { obstacles_.push_back(RectBox(rect)); }

void AxisTextPlan::SetShown(std::size_t i, bool shown) {
    const int group = items_[i].group;
    if (group < 0) {
        items_[i].shown = shown;
        return;
    }
    for (Item& item : items_)
        if (item.group == group) item.shown = shown;
}

void AxisTextPlan::Resolve(const RECT& area) {
    const std::size_t n = items_.size();
    // Each pass finds what meets what among the texts still shown and gives up one kind of text.
    for (std::size_t pass = 0; pass <= 4 * n + 4; ++pass) {
        std::vector<bool> faulty(n, false);
        bool categories_meet = false;
        std::vector<std::pair<std::size_t, std::size_t>> pairs;
        for (std::size_t i = 0; i < n; ++i) {
            const Item& a = items_[i];
            if (!a.shown) continue;
            if (a.cut || !BoxInside(a.box, area)) faulty[i] = true;
            for (const TextBox& obstacle : obstacles_)
                if (BoxesMeet(a.box, obstacle)) faulty[i] = true;
            for (std::size_t j = i + 1; j < n; ++j) {
                const Item& b = items_[j];
                if (!b.shown || (a.group >= 0 && a.group == b.group) || !BoxesMeet(a.box, b.box)) continue;
                faulty[i] = faulty[j] = true;
                pairs.push_back({i, j});
                if (a.role == AxisTextRole::kCategoryLabel && b.role == AxisTextRole::kCategoryLabel) categories_meet = true;
            }
        }
        if (std::find(faulty.begin(), faulty.end(), true) == faulty.end()) return;

        // 1. Category labels that meet each other: every second one of those shown.
        if (categories_meet) {
            std::vector<std::size_t> shown;
            for (std::size_t i = 0; i < n; ++i)
                if (items_[i].shown && items_[i].role == AxisTextRole::kCategoryLabel) shown.push_back(i);
            std::stable_sort(shown.begin(), shown.end(),
                             [&](std::size_t a, std::size_t b) { return items_[a].position < items_[b].position; });
            if (shown.size() > 1) {
                for (std::size_t k = 1; k < shown.size(); k += 2) items_[shown[k]].shown = false;
                continue;
            }
        }
        // 2. and 3. The titles that meet anything (a movable one moves a step first), then the
        // value labels.
        bool given_up = false;
        for (std::size_t i = 0; i < n; ++i) {
            Item& item = items_[i];
            if (!faulty[i] || !item.shown || item.role != AxisTextRole::kTitle || item.steps == 0) continue;
            item.x += item.step;
            for (double& x : item.box.x) x += item.step;
            --item.steps;
            given_up = true;
        }
        if (given_up) continue;
        for (const AxisTextRole role : {AxisTextRole::kTitle, AxisTextRole::kValueLabel}) {
            for (std::size_t i = 0; i < n; ++i)
                if (faulty[i] && items_[i].shown && items_[i].role == role) {
                    SetShown(i, false);
                    given_up = true;
                }
            if (given_up) break;
        }
        if (given_up) continue;
        // 4. Whatever is left: a text on its own, or the later of two.
        for (std::size_t i = 0; i < n; ++i) {
            if (!faulty[i] || !items_[i].shown) continue;
            bool alone = true;
            for (const auto& [a, b] : pairs)
                if (a == i || b == i) alone = false;
            if (alone) SetShown(i, false);
        }
        for (const auto& [a, b] : pairs)
            if (items_[a].shown && items_[b].shown) SetShown(b, false);
    }
}

void AxisTextPlan::Draw() {
    for (const Item& item : items_) {
        if (!item.shown) continue;
        if (item.escapement != kInLabelFont) {
            PlanTitleFont font(dc_, s_, item.escapement);
            if (item.draw_text) {
                Rect rect = item.rect;
                dc_->DrawText(item.text, &rect, item.format);
            } else {
                dc_->TextOut(item.x, item.y, item.text);
            }
        } else if (item.draw_text) {
            Rect rect = item.rect;
            dc_->DrawText(item.text, &rect, item.format);
        } else {
            dc_->TextOut(item.x, item.y, item.text);
        }
    }
}

}  // namespace controls
