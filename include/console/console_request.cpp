#include "include/console/console_request.h"

#include <cstdio>

namespace console {

bool IsChangingRequest(std::uint16_t code) {
    switch (static_cast<ConsoleRequest>(code)) {
    case ConsoleRequest::AddRule:
    case ConsoleRequest::SetRule:
    case ConsoleRequest::DeleteRule:
    case ConsoleRequest::SaveSchedule:
    case ConsoleRequest::DeleteSchedule:
    case ConsoleRequest::SetCategoryRatings:
    case ConsoleRequest::SetUserGroups:
    case ConsoleRequest::SetNodeInfo:
    case ConsoleRequest::SaveAlert:
    case ConsoleRequest::SetBandwidth:
        return true;
    default:
        return false;
    }
}

std::string ErrorReplyText(int error) {
    char text[24];
    std::snprintf(text, sizeof text, "Error:%X", static_cast<unsigned>(error));
    return text;
}

}  // namespace console
