#include "platform/gdi/span_set.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace platform::gdi {

namespace {

// Sorts and joins overlapping or touching runs.
std::vector<Run> Normalise(std::vector<Run> runs) {
    std::vector<Run> out;
    std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.x0 < b.x0; });
    for (const Run& r : runs) {
        if (r.x1 <= r.x0) continue;
        if (!out.empty() && r.x0 <= out.back().x1) {
            out.back().x1 = std::max(out.back().x1, r.x1);
        } else {
            out.push_back(r);
        }
    }
    return out;
}

void AppendBand(std::vector<Band>* bands, int y0, int y1, std::vector<Run> runs) {
    if (runs.empty() || y1 <= y0) return;
    if (!bands->empty() && bands->back().y1 == y0 && bands->back().runs == runs) {
        bands->back().y1 = y1;
        return;
    }
    bands->push_back(Band{y0, y1, std::move(runs)});
}

bool Inside(bool in_a, bool in_b, int mode) {
    switch (mode) {
        case RGN_AND: return in_a && in_b;
        case RGN_OR: return in_a || in_b;
        case RGN_XOR: return in_a != in_b;
        case RGN_DIFF: return in_a && !in_b;
        default: return in_a;
    }
}

std::vector<Run> CombineRuns(const std::vector<Run>& a, const std::vector<Run>& b, int mode) {
    // Sweep over the run edges of both rows, noting where the combined state changes.
    std::vector<int> edges;
    edges.reserve(2 * (a.size() + b.size()));
    for (const Run& r : a) { edges.push_back(r.x0); edges.push_back(r.x1); }
    for (const Run& r : b) { edges.push_back(r.x0); edges.push_back(r.x1); }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    std::vector<Run> out;
    std::size_t ia = 0;
    std::size_t ib = 0;
    for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
        const int x = edges[i];
        while (ia < a.size() && a[ia].x1 <= x) ++ia;
        while (ib < b.size() && b[ib].x1 <= x) ++ib;
        const bool in_a = ia < a.size() && a[ia].x0 <= x;
        const bool in_b = ib < b.size() && b[ib].x0 <= x;
        if (!Inside(in_a, in_b, mode)) continue;
        if (!out.empty() && out.back().x1 == x) {
            out.back().x1 = edges[i + 1];
        } else {
            out.push_back(Run{x, edges[i + 1]});
        }
    }
    return out;
}

}  // namespace

SpanSet SpanSet::FromRect(const Rect& r) {
    SpanSet s;
    if (!r.IsEmpty()) s.bands_.push_back(Band{r.top, r.bottom, {Run{r.left, r.right}}});
    return s;
}

bool SpanSet::Contains(int x, int y) const {
    for (const Band& b : bands_) {
        if (y < b.y0) return false;
        if (y >= b.y1) continue;
        for (const Run& r : b.runs) {
            if (x < r.x0) return false;
            if (x < r.x1) return true;
        }
        return false;
    }
    return false;
}

Rect SpanSet::Bounds() const {
    if (bands_.empty()) return Rect{};
    Rect r{INT_MAX, bands_.front().y0, INT_MIN, bands_.back().y1};
    for (const Band& b : bands_) {
        r.left = std::min(r.left, b.runs.front().x0);
        r.right = std::max(r.right, b.runs.back().x1);
    }
    return r;
}

int SpanSet::Kind() const {
    if (bands_.empty()) return NULLREGION;
    if (bands_.size() == 1 && bands_[0].runs.size() == 1) return SIMPLEREGION;
    return COMPLEXREGION;
}

std::vector<Rect> SpanSet::Rects() const {
    std::vector<Rect> out;
    for (const Band& b : bands_) {
        for (const Run& r : b.runs) out.push_back(Rect{r.x0, b.y0, r.x1, b.y1});
    }
    return out;
}

SpanSet SpanSet::Offset(int dx, int dy) const {
    SpanSet s = *this;
    for (Band& b : s.bands_) {
        b.y0 += dy;
        b.y1 += dy;
        for (Run& r : b.runs) {
            r.x0 += dx;
            r.x1 += dx;
        }
    }
    return s;
}

SpanSet SpanSet::Combine(const SpanSet& a, const SpanSet& b, int mode) {
    if (mode == RGN_COPY) return a;
    std::vector<int> ys;
    for (const Band& band : a.bands_) { ys.push_back(band.y0); ys.push_back(band.y1); }
    for (const Band& band : b.bands_) { ys.push_back(band.y0); ys.push_back(band.y1); }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    SpanSet out;
    static const std::vector<Run> kNone;
    std::size_t ia = 0;
    std::size_t ib = 0;
    for (std::size_t i = 0; i + 1 < ys.size(); ++i) {
        const int y = ys[i];
        while (ia < a.bands_.size() && a.bands_[ia].y1 <= y) ++ia;
        while (ib < b.bands_.size() && b.bands_[ib].y1 <= y) ++ib;
        const std::vector<Run>& ra = (ia < a.bands_.size() && a.bands_[ia].y0 <= y) ? a.bands_[ia].runs : kNone;
        const std::vector<Run>& rb = (ib < b.bands_.size() && b.bands_[ib].y0 <= y) ? b.bands_[ib].runs : kNone;
        AppendBand(&out.bands_, y, ys[i + 1], CombineRuns(ra, rb, mode));
    }
    return out;
}

void SpanSet::Builder::AddPixel(int x, int y) { AddRun(y, x, x + 1); }

void SpanSet::Builder::AddRun(int y, int x0, int x1) {
    if (x1 > x0) rows_[y].push_back(Run{x0, x1});
}

void SpanSet::Builder::AddRect(const Rect& r) {
    if (r.IsEmpty()) return;
    for (int y = r.top; y < r.bottom; ++y) AddRun(y, r.left, r.right);
}

SpanSet SpanSet::Builder::Finish() {
    SpanSet s;
    for (auto& [y, runs] : rows_) AppendBand(&s.bands_, y, y + 1, Normalise(std::move(runs)));
    rows_.clear();
    return s;
}

}  // namespace platform::gdi
