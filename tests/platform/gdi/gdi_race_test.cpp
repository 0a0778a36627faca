// Report images are drawn by several engine threads at once: objects are made, selected and
// deleted from many threads, and text is measured and drawn on each thread's own surface.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/gdi/device_context.h"
#include "platform/gdi/image_surface.h"

namespace platform::gdi {
namespace {

TEST(GdiRace, threads_draw_with_objects_of_their_own_at_once) {
    constexpr int kThreads = 4;
    std::vector<std::thread> threads;
    std::vector<int> failures(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &failures] {
            ImageSurface surface(40, 20);
            LOGFONT lf;
            lf.lfHeight = -12;
            for (int i = 0; i < 60; ++i) {
                const COLORREF colour = Rgb(static_cast<std::uint8_t>(t * 50), static_cast<std::uint8_t>(i), 7);
                DeviceContext& dc = surface.BeginPaint();
                const Brush brush = CreateSolidBrush(colour);
                const Font font = CreateFontIndirect(lf);
                dc.Select(brush);
                dc.Select(font);
                dc.Select(Pen(GetStockObject(NULL_PEN).Id()));
                dc.Rectangle(0, 0, 41, 21);
                Size size;
                dc.GetTextExtentPoint32("Thread " + std::to_string(t), &size);
                if (size.cx <= 0) ++failures[t];
                dc.SetBkMode(TRANSPARENT);
                dc.TextOut(30, 2, "x");  // off to the side, so the corner keeps the fill
                surface.EndPaint();
                // Each thread's image holds its own last colour, and its objects delete.
                if (surface.GetPixel(0, 0) != colour) ++failures[t];
                if (!DeleteObject(brush) || !DeleteObject(font)) ++failures[t];
            }
        });
    }
    for (std::thread& th : threads) th.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[t], 0) << t;
}

}  // namespace
}  // namespace platform::gdi
