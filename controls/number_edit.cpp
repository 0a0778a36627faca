// The number edit ("ToolsOrb-ValidateNum").

#include "controls/validate_edit.h"
#include "controls/validate_frame.h"

namespace controls {
namespace {

std::unique_ptr<detail::ValidateState> CreateNumberState(HWND, const std::string&, std::uint32_t) { return nullptr; }
bool HandleNumber(HWND, detail::ValidateState&, UINT, WPARAM, LPARAM, LRESULT*) { return false; }

}  // namespace

LRESULT ValidateNumWndProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    static const detail::ClassHandlers handlers{CreateNumberState, HandleNumber, true};
    return detail::RunFrame(handlers, hwnd, message, wparam, lparam);
}

}  // namespace controls
