// Long random message sequences against a chart, with the invariants checked after each
// message: stored rows equal RowCount without strip mode, the scroll position lies in its
// range, FirstRow is not after LastRow, and nothing touches a freed chart (ASan watches).

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "controls/chart_window.h"
#include "controls/record_array.h"
#include "platform/gdi/image_surface.h"
#include "platform/ui/messages.h"
#include "tests/controls/chart_fixture.h"

namespace controls::testing {
namespace {

using namespace platform::ui;

constexpr int kMaxSeries = 16;

// A callback that sends messages back while it is called, as a host may.
HWND reentrant_chart = nullptr;
int ReentrantCallback(HWND hwnd, int code, std::intptr_t key, std::intptr_t data, std::intptr_t size) {
    std::int32_t value = 0;
    SendMessage(hwnd, CHM_GETROWCOUNT, 0, reinterpret_cast<LPARAM>(&value));
    SendMessage(hwnd, CHM_SETGRIDMODE, 0, 2);
    return RecordingCallback(hwnd, code, key, data, size);
}

class ChartRandomTest : public ChartTest {
public:
    std::mt19937 rng_{20261217};
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }

    ChartDefinition RandomDefinition() {
        static const int kTypes[] = {1, 2, 3, 5, 8, 9, 10, 11, 20, 22, 28, 32, 33, 38, 39, 40, 43, 12, 0};
        ChartDefinition d = IntDefinition(kTypes[Pick(0, std::size(kTypes) - 1)], Pick(-1, kMaxSeries));
        d.Callback = Pick(0, 3) == 0 ? nullptr : (Pick(0, 1) == 0 ? RecordingCallback : ReentrantCallback);
        d.ValueType = Pick(0, 9) == 0 ? Pick(0, 4) : Pick(1, 3);
        d.Styles = Pick(0, 0x1FF);
        d.HostClock = Pick(0, 1);
        d.CategoryAxis.Count = Pick(1, 12);
        d.CategoryAxis.Step = d.ValueType == kValueDouble ? ChartNumber::FromDouble(Pick(0, 3) * 0.5)
                                                          : ChartNumber::FromInt(Pick(0, 3));
        d.SeriesAxis.LabelKind = Pick(0, 4);
        d.SeriesAxis.Texts = Pick(0, 1) == 0 ? nullptr : names_.data();
        d.StripStoreBytes = Pick(0, 4000);
        d.StripRowCount = Pick(0, 60);
        d.StripFirstRow = Pick(0, 60);
        return d;
    }

    void CheckInvariants(const char* after) {
        std::shared_ptr<ChartState> s = ChartOf(chart_);
        if (s == nullptr) return;
        SCOPED_TRACE(after);
        if (!s->Strip()) {
            ASSERT_EQ(RecordArrayCount(s->Rows), static_cast<std::uint32_t>(s->RowCount));
        } else {
            ASSERT_LE(RecordArrayCount(s->Rows), static_cast<std::uint32_t>(std::max(s->StripCapacity, 0)));
        }
        const ScrollBarState bar = ScrollBar(chart_, SB_HORZ);
        ASSERT_GE(bar.position, bar.min);
        ASSERT_LE(bar.position, std::max(bar.min, bar.max));
        ASSERT_LE(s->FirstRow, s->LastRow);
        ASSERT_GE(s->RowCount, 0);
    }

    void SendRandomMessage() {
        std::memset(buffer_.data(), 0, buffer_.size());
        for (std::size_t i = 0; i < 60; ++i) buffer_[i] = static_cast<char>('a' + Pick(0, 25));
        buffer_[Pick(0, 80)] = '\0';
        const UINT message = static_cast<UINT>(Pick(0, 12) == 0 ? Pick(0, 0x400) : Pick(1034, 1139));
        WPARAM wparam = static_cast<WPARAM>(Pick(-2, 20));
        LPARAM lparam = Pick(-500, 500);
        switch (message) {
            case CHM_CREATECHART: {
                definition_ = RandomDefinition();
                lparam = reinterpret_cast<LPARAM>(&definition_);
                break;
            }
            case CHM_ADDROW: case CHM_INSERTROW: case CHM_DELETEROW: case CHM_GETROW: case CHM_SETROW: {
                x_.i = Pick(-5, 40);
                if (ChartOf(chart_) != nullptr && ChartOf(chart_)->IsDouble()) x_.d = Pick(-5, 40) * 0.5;
                row_.X = &x_;
                row_.Values = values_.data();
                row_.Label = buffer_.data();
                row_.Index = Pick(-2, 30);
                lparam = Pick(0, 20) == 0 ? 0 : reinterpret_cast<LPARAM>(&row_);
                break;
            }
            case CHM_SETAXIS: {
                axis_ = ChartAxis{};
                axis_.Count = Pick(1, 12);
                axis_.Step = ChartNumber::FromInt(Pick(0, 3));
                axis_.LabelKind = Pick(0, 4);
                axis_.Texts = Pick(0, 1) == 0 ? nullptr : names_.data();
                lparam = reinterpret_cast<LPARAM>(&axis_);
                break;
            }
            case CHM_SETFONT:
                font_.lfHeight = Pick(-30, 30);
                font_.SetFaceName("DejaVu Sans");
                lparam = reinterpret_cast<LPARAM>(&font_);
                break;
            case CHM_SETPIELABELS:
                lparam = Pick(0, 1) == 0 ? 0 : reinterpret_cast<LPARAM>(&distance_);
                break;
            case CHM_DRAWTODC: case CHM_PRINTDATA:
                // A device context is the address of one: none, or a real one (an image, which
                // cannot print).
                wparam = Pick(0, 1) == 0 ? 0 : reinterpret_cast<WPARAM>(&image_.BeginPaint());
                lparam = 0;
                break;
            case CHM_SETCHARTTYPE: case CHM_SETVIEWANGLE: case CHM_SETGRIDMODE: case CHM_SETPROJECTION:
            case CHM_SETELEVATION: case CHM_SETLEGENDPOS: case CHM_SETSERIESPATTERN: case CHM_SETEXPLODED:
            case CHM_SETGRIDCOLOR: case CHM_SETOUTLINECOLOR: case CHM_SETBKCOLOR: case CHM_SETTEXTCOLOR:
            case CHM_SETSERIESPEN: case CHM_SETMARKER: case CHM_SETPIESTYLE: case CHM_SETVARYCOLORS:
            case CHM_SETOWNERBKGND: case CHM_SETLABELALIGN: case CHM_SETGRIDPENSTYLE: case CHM_SETFRAMECOLOR:
            case CHM_SETPANELBORDER: case CHM_SETPANELCOLOR: case CHM_SETWALLCOLOR: case CHM_SETLEGENDCOLOR:
            case CHM_SETTITLECOLOR: case CHM_SETDECIMALS: case CHM_SETDIGITS: case CHM_SETSHADOWCOLOR:
            case CHM_SETNODATA: case CHM_CLEARNODATA: case CHM_ANIMATE: case CHM_ANIMATESTEP:
            case CHM_DELETEALLROWS:
                break;
            default:
                // A getter or a text setter: a buffer big enough for every record.
                lparam = reinterpret_cast<LPARAM>(buffer_.data());
                break;
        }
        if (message == WM_DESTROY || message == WM_CREATE || message == WM_PAINT || message == WM_SIZE ||
            (message > 0 && message < 0x400 && message != WM_SETREDRAW && message != WM_KEYUP &&
             message != WM_CHAR && message != WM_TIMER))
            return;  // window messages with records of their own are driven below
        Send(message, wparam, lparam);
    }

    std::array<char, 4096> buffer_{};
    platform::gdi::ImageSurface image_{300, 200};
    std::array<double, kMaxSeries + 1> values_{};
    union {
        std::int32_t i;
        double d;
    } x_{};
    ChartRow row_;
    ChartAxis axis_;
    ChartDefinition definition_;
    platform::gdi::LOGFONT font_;
    double distance_ = 0.3;
    std::vector<std::string> name_texts_ = std::vector<std::string>(kMaxSeries, std::string(55, 'S'));
    std::vector<const char*> names_;
};

TEST_F(ChartRandomTest, InvariantsHoldOverLongRandomSequences) {
    for (const std::string& n : name_texts_) names_.push_back(n.c_str());
    const std::size_t headers = LiveStoreHeaders();
    for (int round = 0; round < 40; ++round) {
        NewWindow();
        reentrant_chart = chart_;
        for (int step = 0; step < 400; ++step) {
            const int what = Pick(0, 99);
            if (what < 3) {
                Send(WM_DESTROY);
            } else if (what < 5) {
                Send(WM_SIZE, SIZE_RESTORED, MAKELPARAM(Pick(0, 500), Pick(0, 400)));
            } else if (what < 12) {
                definition_ = RandomDefinition();
                SendPtr(CHM_CREATECHART, 0, &definition_);
            } else if (what < 14) {
                AdvanceMilliseconds(2000);
            } else if (what < 16) {
                Send(WM_HSCROLL, static_cast<WPARAM>(Pick(0, 8)) | (static_cast<WPARAM>(Pick(0, 60)) << 16));
            } else if (what < 40) {
                // Rows come often so that the row store fills and empties.
                x_.i = Pick(-5, 60);
                if (ChartOf(chart_) != nullptr && ChartOf(chart_)->IsDouble()) x_.d = Pick(-5, 60) * 0.5;
                row_ = ChartRow{&x_, values_.data(), buffer_.data(), Pick(-1, 30)};
                const UINT kRowMessages[] = {CHM_ADDROW, CHM_ADDROW, CHM_INSERTROW, CHM_DELETEROW, CHM_SETROW};
                SendPtr(kRowMessages[Pick(0, 4)], static_cast<WPARAM>(Pick(0, 1)), &row_);
            } else {
                SendRandomMessage();
            }
            CheckInvariants("a message");
            if (::testing::Test::HasFatalFailure()) return;
        }
        DestroyWindow(chart_);
        EXPECT_EQ(LiveStoreHeaders(), headers) << "every chart's store freed";
    }
}

}  // namespace
}  // namespace controls::testing
