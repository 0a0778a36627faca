#pragma once
// The chart control as its host sees it: the window class "ToolsOrb-Chart-32", the records a
// host passes (ChartDefinition, ChartAxis, ChartRow, ChartSeriesStyle), the host's ChartCallback
// with its CHC_ codes, the CHF_ style flags, the CHM_ messages and their result codes.
//
// Widths: the callback's key, data and size carry pointers and device contexts (CHC_VALUELABEL,
// CHC_DEPTHLABEL, CHC_PAINTBKGND, CHC_GETROW, CHC_SELECT), so all three are pointer-sized.
// An axis's Origin and Step stay 8-byte fields: a double for value type 3, otherwise a 32-bit
// integer in the low half. Value type 2 ("long") is 32 bits, like type 1. The definition is
// copied whole as a struct. Window slot 0 holds the chart's state; slot 1 is the host's and the
// control never touches it.

#include <cstdint>
#include <cstring>

#include "platform/ui/ui_types.h"

namespace controls {

using platform::ui::HINSTANCE;
using platform::ui::HWND;
using platform::ui::LPARAM;
using platform::ui::LRESULT;
using platform::ui::UINT;
using platform::ui::WPARAM;

constexpr const char* kChartClassName = "ToolsOrb-Chart-32";

// ---- Result codes of the CHM_ messages (low 16 bits of the message result) ----
constexpr int kChartDone = 0;
constexpr int kChartBadArgument = 1;
constexpr int kChartNoTimer = 2;
constexpr int kChartNotDone = 3;
constexpr int kChartStripFull = 4;
constexpr int kChartNotInStyle = 6;

// ---- Style flags (ChartDefinition::Styles) ----
constexpr std::int32_t CHF_STRIP = 0x1;
constexpr std::int32_t CHF_MOVEORIGIN = 0x2;
constexpr std::int32_t CHF_CALLBACKXLABELS = 0x4;
constexpr std::int32_t CHF_NOTITLE = 0x8;
constexpr std::int32_t CHF_FILLPANELS = 0x10;
constexpr std::int32_t CHF_VERTTITLE = 0x20;
constexpr std::int32_t CHF_NODEGRADE = 0x40;
constexpr std::int32_t CHF_DEPTHLEGEND = 0x80;
constexpr std::int32_t CHF_SELECTION = 0x100;

// ---- Callback codes ----
constexpr int CHC_SCROLL = 1;
constexpr int CHC_SCROLLED = 2;
constexpr int CHC_DESTROY = 3;
constexpr int CHC_GETROW = 4;
constexpr int CHC_XLABEL = 5;
constexpr int CHC_CANDRAG = 6;
constexpr int CHC_DRAGGED = 7;
constexpr int CHC_VALUELABEL = 8;
constexpr int CHC_SERIESLABEL = 9;
constexpr int CHC_PAINTBKGND = 10;
constexpr int CHC_DEPTHLABEL = 11;
constexpr int CHC_SELECT = 12;

// Value types of the X value and the series values.
constexpr std::int32_t kValueInt = 1;
constexpr std::int32_t kValueLong = 2;
constexpr std::int32_t kValueDouble = 3;

// Texts that cross the interface: 50 bytes, at most 49 characters and a NUL.
constexpr int kChartTextSize = 50;

// An 8-byte number of an axis or a value range: a double for value type 3, otherwise a 32-bit
// integer in the low four bytes.
struct ChartNumber {
    std::uint8_t bytes[8] = {};

    static ChartNumber FromInt(std::int32_t value) {
        ChartNumber n;
        std::memcpy(n.bytes, &value, sizeof value);
        return n;
    }
    static ChartNumber FromDouble(double value) {
        ChartNumber n;
        std::memcpy(n.bytes, &value, sizeof value);
        return n;
    }
    std::int32_t AsInt() const {
        std::int32_t value;
        std::memcpy(&value, bytes, sizeof value);
        return value;
    }
    double AsDouble() const {
        double value;
        std::memcpy(&value, bytes, sizeof value);
        return value;
    }
};
static_assert(sizeof(ChartNumber) == 8);

struct ChartAxis {
    ChartNumber Origin;
    ChartNumber Step;
    std::int32_t Count = 0;
    // Low 4 bits: 2 numbers, 3 texts, 4 texts from the callback; bits 4-7 of the category
    // axis: 1 = labels turned by 90 degrees.
    std::int32_t LabelKind = 0;
    // The series names (SeriesCount of them) when the series axis has label kind 3.
    const char* const* Texts = nullptr;
    std::int32_t GapLevel = 0;
};

// callback(chart window, code, key, data, size).
using ChartCallback = int (*)(HWND chart, int code, std::intptr_t key, std::intptr_t data, std::intptr_t size);

struct ChartDefinition {
    ChartCallback Callback = nullptr;
    std::int32_t SeriesCount = 0;
    std::int32_t ChartType = 0;
    std::int32_t Reserved = 0;
    ChartAxis CategoryAxis;
    ChartAxis ValueAxis;
    ChartAxis SeriesAxis;
    std::int32_t ValueType = 0;
    std::int32_t Styles = 0;
    std::int32_t HostClock = 0;
    std::int32_t StripFirstRow = 0;
    std::int32_t StripStoreBytes = 0;
    std::int32_t StripRowCount = 0;
};

// One row as the host sees it.
struct ChartRow {
    void* X = nullptr;       // 4 or 8 bytes by value type
    void* Values = nullptr;  // SeriesCount values
    char* Label = nullptr;   // 50 bytes
    std::int32_t Index = 0;
};

struct ChartSeriesStyle {
    platform::ui::COLORREF FrontColor = 0;
    platform::ui::COLORREF SideColor = 0;
    platform::ui::COLORREF TopColor = 0;
};

// CHM_GETVALUERANGE and CHM_SETVALUERANGE: minimum then maximum.
struct ChartValueRange {
    ChartNumber Min;
    ChartNumber Max;
};
static_assert(sizeof(ChartValueRange) == 16);

// ---- Messages ----
constexpr UINT CHM_CREATECHART = 1034;
constexpr UINT CHM_GETDEFINITION = 1035;
constexpr UINT CHM_SETCHARTTYPE = 1036;
constexpr UINT CHM_SETGRIDMODE = 1037;
constexpr UINT CHM_GETGRIDMODE = 1038;
constexpr UINT CHM_GETSERIESCOUNT = 1039;
constexpr UINT CHM_GETROWCOUNT = 1040;
constexpr UINT CHM_SETSERIESSTYLE = 1041;
constexpr UINT CHM_GETSERIESSTYLE = 1042;
constexpr UINT CHM_SETVIEWANGLE = 1043;
constexpr UINT CHM_SETAXIS = 1044;
constexpr UINT CHM_GETAXIS = 1045;
constexpr UINT CHM_SETPROJECTION = 1046;
constexpr UINT CHM_GETPROJECTION = 1047;
constexpr UINT CHM_SETELEVATION = 1048;
constexpr UINT CHM_GETELEVATION = 1049;
constexpr UINT CHM_ANIMATE = 1050;
constexpr UINT CHM_ANIMATESTEP = 1051;
constexpr UINT CHM_SETSERIESPATTERN = 1055;
constexpr UINT CHM_GETSERIESPATTERN = 1056;
constexpr UINT CHM_SETGRIDCOLOR = 1057;
constexpr UINT CHM_GETGRIDCOLOR = 1058;
constexpr UINT CHM_SETOUTLINECOLOR = 1059;
constexpr UINT CHM_GETOUTLINECOLOR = 1060;
constexpr UINT CHM_SETLEGENDPOS = 1061;
constexpr UINT CHM_GETLEGENDPOS = 1062;
constexpr UINT CHM_ADDROW = 1064;
constexpr UINT CHM_INSERTROW = 1065;
constexpr UINT CHM_DELETEROW = 1066;
constexpr UINT CHM_DELETEALLROWS = 1067;
constexpr UINT CHM_GETROW = 1068;
constexpr UINT CHM_SETROW = 1069;
constexpr UINT CHM_GETSTOREDCOUNT = 1070;
constexpr UINT CHM_GETFIRSTSTORED = 1071;
constexpr UINT CHM_DRAWTODC = 1074;
constexpr UINT CHM_SETAXISTITLE = 1075;
constexpr UINT CHM_GETAXISTITLE = 1076;
constexpr UINT CHM_SETTITLE = 1077;
constexpr UINT CHM_GETTITLE = 1078;
constexpr UINT CHM_SETFONT = 1079;
constexpr UINT CHM_GETFONT = 1080;
constexpr UINT CHM_GETVALUERANGE = 1083;
constexpr UINT CHM_SETVALUERANGE = 1084;
constexpr UINT CHM_GETEXPLODED = 1085;
constexpr UINT CHM_SETEXPLODED = 1086;
constexpr UINT CHM_PRINTDATA = 1094;
constexpr UINT CHM_GETBKCOLOR = 1095;
constexpr UINT CHM_SETBKCOLOR = 1096;
constexpr UINT CHM_GETTEXTCOLOR = 1097;
constexpr UINT CHM_SETTEXTCOLOR = 1098;
constexpr UINT CHM_GETVERSION = 1099;
constexpr UINT CHM_SETSERIESPEN = 1100;
constexpr UINT CHM_GETMARKER = 1101;
constexpr UINT CHM_SETMARKER = 1102;
constexpr UINT CHM_GETPIESTYLE = 1103;
constexpr UINT CHM_SETPIESTYLE = 1104;
constexpr UINT CHM_GETVARYCOLORS = 1105;
constexpr UINT CHM_SETVARYCOLORS = 1106;
constexpr UINT CHM_GETOWNERBKGND = 1107;
constexpr UINT CHM_SETOWNERBKGND = 1108;
constexpr UINT CHM_GETLABELALIGN = 1109;
constexpr UINT CHM_SETLABELALIGN = 1110;
constexpr UINT CHM_GETGRIDPENSTYLE = 1111;
constexpr UINT CHM_SETGRIDPENSTYLE = 1112;
constexpr UINT CHM_GETORIGIN = 1113;
constexpr UINT CHM_GETCELLWIDTH = 1114;
constexpr UINT CHM_GETCELLHEIGHT = 1115;
constexpr UINT CHM_GETCELLDEPTH = 1116;
constexpr UINT CHM_GETFRAMECOLOR = 1117;
constexpr UINT CHM_SETFRAMECOLOR = 1118;
constexpr UINT CHM_GETPANELBORDER = 1119;
constexpr UINT CHM_SETPANELBORDER = 1120;
constexpr UINT CHM_GETPANELCOLOR = 1121;
constexpr UINT CHM_SETPANELCOLOR = 1122;
constexpr UINT CHM_GETWALLCOLOR = 1123;
constexpr UINT CHM_SETWALLCOLOR = 1124;
constexpr UINT CHM_GETLEGENDCOLOR = 1125;
constexpr UINT CHM_SETLEGENDCOLOR = 1126;
constexpr UINT CHM_GETTITLECOLOR = 1127;
constexpr UINT CHM_SETTITLECOLOR = 1128;
constexpr UINT CHM_GETDECIMALS = 1129;
constexpr UINT CHM_SETDECIMALS = 1130;
constexpr UINT CHM_GETDIGITS = 1131;
constexpr UINT CHM_SETDIGITS = 1132;
constexpr UINT CHM_GETPIELABELS = 1133;
constexpr UINT CHM_SETPIELABELS = 1134;
constexpr UINT CHM_GETSHADOWCOLOR = 1135;
constexpr UINT CHM_SETSHADOWCOLOR = 1136;
constexpr UINT CHM_SETNODATA = 1137;
constexpr UINT CHM_CLEARNODATA = 1138;
constexpr UINT CHM_GETNODATA = 1139;

// ---- The class ----

// Registers the class when `instance` is not null, `flag` is 0 and this module has not
// registered it yet. Every call counts one user. 0, or 2 when the registration is refused.
std::uint16_t RegisterChartClass(HINSTANCE instance, int flag);
// One user less; the class stays registered.
void ReleaseChartClass();
// The users counted now.
int ChartClassUsers();

LRESULT ChartWndProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

// The abort check of the chart's print jobs (CHM_PRINTDATA): serves the paints of every window,
// takes every other message, and answers false once the user pressed Escape during the job.
bool AbortProc(platform::ui::HDC dc, int error);

}  // namespace controls
