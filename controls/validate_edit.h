#pragma once
// The validating edit controls: superclasses of the "edit" class that take only input fitting a
// pattern. "ToolsOrb-Validate" is the mask edit, "ToolsOrb-ValidateNum" the number and currency
// edit and "ToolsOrb-ValidateDate" the date edit. A program registers them once at start-up and
// creates them like any edit; the window text at creation is the mask.

#include <cstdint>

#include "platform/ui/messages.h"
#include "platform/ui/ui_types.h"

namespace controls {

using platform::ui::HINSTANCE;
using platform::ui::HWND;
using platform::ui::LPARAM;
using platform::ui::LRESULT;
using platform::ui::UINT;
using platform::ui::WPARAM;

inline constexpr const char* kValidateClass = "ToolsOrb-Validate";
inline constexpr const char* kValidateNumClass = "ToolsOrb-ValidateNum";
inline constexpr const char* kValidateDateClass = "ToolsOrb-ValidateDate";

// The controls' own messages (size arguments count bytes with the terminating NUL).
inline constexpr UINT VEM_GETENTEREDCOUNT = platform::ui::WM_USER + 100;  // lParam: std::int32_t*
inline constexpr UINT VEM_GETDATA = platform::ui::WM_USER + 101;          // wParam size, lParam buffer
inline constexpr UINT VEM_SETDATA = platform::ui::WM_USER + 102;          // lParam text
inline constexpr UINT VEM_GETMASK = platform::ui::WM_USER + 103;          // wParam size, lParam buffer
inline constexpr UINT VEM_SETMASK = platform::ui::WM_USER + 104;          // wParam style word (number), lParam mask
inline constexpr UINT VEM_GETDOUBLE = platform::ui::WM_USER + 105;        // lParam double*
inline constexpr UINT VEM_GETINT = platform::ui::WM_USER + 106;           // lParam std::int32_t*
inline constexpr UINT VEM_GETLONG = platform::ui::WM_USER + 107;          // lParam std::int32_t*
inline constexpr UINT VEM_SETTIME = platform::ui::WM_USER + 108;          // lParam struct tm*
inline constexpr UINT VEM_GETTIME = platform::ui::WM_USER + 109;          // lParam int[7]

// Results of the VEM_ messages and of WM_SETTEXT.
inline constexpr LRESULT kVemDone = 0;
inline constexpr LRESULT kVemMaskRefused = 1;
inline constexpr LRESULT kVemNoState = 4;  // also a refused argument
inline constexpr LRESULT kVemDoesNotFit = 5;

// The number edit's style word (low 16 bits of the window style).
inline constexpr std::uint32_t VNS_CURRENCY = 0x8000;
inline constexpr std::uint32_t VNS_NOTHOUSANDS = 0x4000;
inline constexpr std::uint32_t VES_SPACEFILL = 0x2000;
inline constexpr std::uint32_t VES_OWNFORMAT = 0x1000;
// With VES_OWNFORMAT: positive currency forms 1, 2, 3 (the highest set bit wins; none: 0).
inline constexpr std::uint32_t VES_POSFORM1 = 0x0020;
inline constexpr std::uint32_t VES_POSFORM2 = 0x0040;
inline constexpr std::uint32_t VES_POSFORM3 = 0x0080;
// With VES_OWNFORMAT: negative forms 0, 1, 3, 7 by the first set bit; none: 2.
inline constexpr std::uint32_t VES_NEGFORM0 = 0x0001;
inline constexpr std::uint32_t VES_NEGFORM1 = 0x0002;
inline constexpr std::uint32_t VES_NEGFORM3 = 0x0004;
inline constexpr std::uint32_t VES_NEGFORM7 = 0x0008;

// The date edit's style word (low 16 bits of the window style), beside VES_OWNFORMAT and
// VES_SPACEFILL.
inline constexpr std::uint32_t VDS_LONGDATE = 0x0001;  // the regional long date picture
inline constexpr std::uint32_t VDS_DATEONLY = 0x0002;  // date without time
inline constexpr std::uint32_t VDS_SPIN = 0x0010;      // scroll arrows that step the field at the caret
inline constexpr std::uint32_t VDS_TIMEONLY = 0x0020;  // time without date (not with VDS_DATEONLY)

// Captures the edit class (procedure and slot count) and, unless `capture_only` or the classes are
// already registered by an earlier call, registers the three classes. 0, or 3 when "edit" cannot
// be queried or the last class cannot be registered.
int RegisterValidateClasses(HINSTANCE instance, std::int32_t capture_only);
// Lowers the registration count; the classes stay registered.
void ReleaseValidateClasses();
// The registration count (for tests and diagnostics).
int ValidateRegistrationCount();

LRESULT ValidateWndProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT ValidateNumWndProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
// The date edit: one complete date and time shown in a picture of fields.
LRESULT ValidateDateWndProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace controls
