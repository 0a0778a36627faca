// Painting into the back buffers: invalid areas, erasing with the class brush, WM_PAINT when the
// loop is idle, resizing with and without CS_HREDRAW, and scrolling a window's pixels.

#include <gtest/gtest.h>

#include "platform/gdi/image_surface.h"
#include "platform/gdi/objects.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"
#include "tests/support/headless_ui.h"

namespace platform::ui {
namespace {

using gdi::Rgb;

// Paints stripes: each column x in the colour of (x + offset) mod 3, and records what it was
// asked to paint.
int g_offset = 0;
std::vector<RECT> g_painted;
std::vector<bool> g_erase_left;

COLORREF StripeColour(int x) {
    static const COLORREF colours[3] = {Rgb(200, 0, 0), Rgb(0, 160, 0), Rgb(0, 0, 220)};
    return colours[((x + g_offset) % 3 + 3) % 3];
}

LRESULT StripeProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        g_painted.push_back(ps.rcPaint);
        g_erase_left.push_back(ps.fErase);
        RECT client;
        GetClientRect(hwnd, &client);
        for (int x = 0; x < client.right; ++x) {
            const gdi::Brush brush = gdi::CreateSolidBrush(StripeColour(x));
            dc->FillRect(RECT{x, 0, x + 1, client.bottom}, brush);
            gdi::DeleteObject(brush);
        }
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProc(hwnd, message, wparam, lparam);
}

// Leaves WM_PAINT to the default procedure: only the class brush shows.
LRESULT BlankProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    return DefWindowProc(hwnd, message, wparam, lparam);
}

class PaintingTest : public test_support::HeadlessUiTest {
protected:
    void SetUp() override {
        g_offset = 0;
        g_painted.clear();
        g_erase_left.clear();
        WNDCLASS wc;
        wc.lpfnWndProc = StripeProc;
        wc.lpszClassName = "Vtl-Test-Stripes";
        RegisterClass(wc);
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpszClassName = "Vtl-Test-Stripes-Redraw";
        RegisterClass(wc);
        WNDCLASS blank;
        blank.lpfnWndProc = BlankProc;
        blank.hbrBackground = HBRUSH::From(gdi::GetStockObject(gdi::LTGRAY_BRUSH));
        blank.lpszClassName = "Vtl-Test-Blank";
        RegisterClass(blank);
    }

    // Whether every pixel of the window's buffer shows the stripes of the current offset.
    static bool ShowsStripes(HWND hwnd) {
        const gdi::ImageSurface* buffer = WindowBackBuffer(hwnd);
        for (int y = 0; y < buffer->Height(); ++y) {
            for (int x = 0; x < buffer->Width(); ++x) {
                if (buffer->GetPixel(x, y) != StripeColour(x)) return false;
            }
        }
        return true;
    }
};

TEST_F(PaintingTest, AnInvalidWindowIsPaintedWhenTheLoopIsIdle) {
    HWND hwnd = CreateWindow("Vtl-Test-Stripes", "", WS_VISIBLE, 0, 0, 30, 10, nullptr, 0);
    ASSERT_NE(WindowBackBuffer(hwnd), nullptr);
    EXPECT_EQ(WindowBackBuffer(hwnd)->Width(), 30);
    RECT update;
    EXPECT_TRUE(GetUpdateRect(hwnd, &update));
    EXPECT_EQ(update, (RECT{0, 0, 30, 10}));
    const int updates = host_.UpdateCount();
    host_.RunUntilIdle();
    EXPECT_EQ(host_.UpdateCount(), updates + 1);
    EXPECT_TRUE(ShowsStripes(hwnd));
    EXPECT_FALSE(GetUpdateRect(hwnd, &update));
    EXPECT_TRUE(g_erase_left.back()) << "the class has no brush: erasing is left to the window";

    // Two invalidations make one paint of their union; UpdateWindow paints at once.
    const int invalidations = host_.InvalidationCount();
    const RECT a{2, 2, 4, 4};
    const RECT b{10, 1, 12, 3};
    InvalidateRect(hwnd, &a, false);
    InvalidateRect(hwnd, &b, false);
    EXPECT_EQ(host_.InvalidationCount(), invalidations + 2);
    g_painted.clear();
    UpdateWindow(hwnd);
    ASSERT_EQ(g_painted.size(), 1u);
    EXPECT_EQ(g_painted[0], (RECT{2, 1, 12, 4})) << "the bounds of what was invalid";
    host_.RunUntilIdle();
    EXPECT_EQ(g_painted.size(), 1u) << "nothing is left to paint";

    // Invalidating outside the client area adds nothing.
    const RECT outside{40, 40, 50, 50};
    InvalidateRect(hwnd, &outside, true);
    EXPECT_FALSE(GetUpdateRect(hwnd, nullptr));
}

TEST_F(PaintingTest, TheClassBrushErasesForTheDefaultPaint) {
    HWND hwnd = CreateWindow("Vtl-Test-Blank", "", WS_VISIBLE, 0, 0, 8, 8, nullptr, 0);
    host_.RunUntilIdle();
    EXPECT_EQ(WindowBackBuffer(hwnd)->GetPixel(3, 3), Rgb(0xC0, 0xC0, 0xC0));
}

TEST_F(PaintingTest, ResizingRepaintsAllWithRedrawStylesAndOnlyTheNewPartWithout) {
    HWND keep = CreateWindow("Vtl-Test-Stripes", "", WS_VISIBLE, 0, 0, 20, 10, nullptr, 0);
    HWND redraw = CreateWindow("Vtl-Test-Stripes-Redraw", "", WS_VISIBLE, 0, 0, 20, 10, nullptr, 0);
    host_.RunUntilIdle();
    g_offset = 1;  // what a repaint would draw now differs from what is there

    host_.SetClientSize(keep, 30, 10);
    host_.SetClientSize(redraw, 30, 10);
    RECT update;
    ASSERT_TRUE(GetUpdateRect(keep, &update));
    EXPECT_EQ(update, (RECT{20, 0, 30, 10})) << "only what came into view";
    ASSERT_TRUE(GetUpdateRect(redraw, &update));
    EXPECT_EQ(update, (RECT{0, 0, 30, 10}));
    // The old pixels stay where nothing was invalidated.
    EXPECT_EQ(WindowBackBuffer(keep)->GetPixel(0, 0), Rgb(200, 0, 0));
    host_.RunUntilIdle();
    EXPECT_TRUE(ShowsStripes(redraw));
    EXPECT_EQ(WindowBackBuffer(keep)->GetPixel(0, 0), Rgb(200, 0, 0));
    EXPECT_EQ(WindowBackBuffer(keep)->GetPixel(29, 0), StripeColour(29));
}

TEST_F(PaintingTest, ScrollingMovesThePixelsAndInvalidatesTheUncoveredStrip) {
    HWND hwnd = CreateWindow("Vtl-Test-Stripes", "", WS_VISIBLE, 0, 0, 30, 10, nullptr, 0);
    host_.RunUntilIdle();
    // Move the pixels 4 to the left: the stripes then read as offset 4; the strip at the right
    // is invalid.
    ASSERT_TRUE(ScrollWindow(hwnd, -4, 0, nullptr, nullptr));
    RECT update;
    ASSERT_TRUE(GetUpdateRect(hwnd, &update));
    EXPECT_EQ(update, (RECT{26, 0, 30, 10}));
    g_offset = 4;
    for (int x = 0; x < 26; ++x) EXPECT_EQ(WindowBackBuffer(hwnd)->GetPixel(x, 5), StripeColour(x)) << x;
    host_.RunUntilIdle();
    EXPECT_TRUE(ShowsStripes(hwnd)) << "a scroll and a repaint of the strip equal a full repaint";

    // A rectangle of the window only, with an invalid part inside moving along.
    const RECT band{0, 0, 30, 5};
    const RECT dirty{10, 1, 12, 2};
    InvalidateRect(hwnd, &dirty, false);
    ASSERT_TRUE(ScrollWindow(hwnd, 0, 2, &band, nullptr));
    ASSERT_TRUE(GetUpdateRect(hwnd, &update));
    EXPECT_EQ(update, (RECT{0, 0, 30, 4})) << "the uncovered rows 0-1 and the moved dirty part at rows 3";
}

}  // namespace
}  // namespace platform::ui
