#pragma once
// A set of pixels as bands of rows, each band a sorted list of half-open runs [x0, x1): the form
// of regions, clip areas and the pixels of every shape on an image surface. The form is kept
// canonical (runs disjoint and not touching, bands of equal runs joined, no empty band), so two
// sets hold the same pixels exactly when they compare equal.

#include <cstdint>
#include <map>
#include <vector>

#include "platform/gdi/gdi_types.h"

namespace platform::gdi {

struct Run {
    int x0 = 0;
    int x1 = 0;
    friend bool operator==(const Run&, const Run&) = default;
};

struct Band {
    int y0 = 0;
    int y1 = 0;
    std::vector<Run> runs;
    friend bool operator==(const Band&, const Band&) = default;
};

class SpanSet {
public:
    SpanSet() = default;
    static SpanSet FromRect(const Rect& r);

    const std::vector<Band>& Bands() const { return bands_; }
    bool Empty() const { return bands_.empty(); }
    bool Contains(int x, int y) const;
    Rect Bounds() const;
    // NULLREGION, SIMPLEREGION (one rectangle) or COMPLEXREGION.
    int Kind() const;
    std::vector<Rect> Rects() const;
    SpanSet Offset(int dx, int dy) const;

    // RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF (a less b); RGN_COPY gives a.
    static SpanSet Combine(const SpanSet& a, const SpanSet& b, int mode);

    friend bool operator==(const SpanSet&, const SpanSet&) = default;

    // Collects pixels, runs or rectangles in any order and overlap.
    class Builder {
    public:
        void AddPixel(int x, int y);
        void AddRun(int y, int x0, int x1);
        void AddRect(const Rect& r);
        SpanSet Finish();

    private:
        std::map<int, std::vector<Run>> rows_;
    };

private:
    std::vector<Band> bands_;
};

}  // namespace platform::gdi
