#include "admin/request_error_text.h"

#include "admin/admin_strings.h"

namespace admin {

std::string RequestErrorText(int result) {
    std::string text;
    if ((result >= 0 && result <= 7) || (result >= 11 && result <= 21)) {
        text = LoadAdminString(kIdsRequestErrorBase + static_cast<uint32_t>(result));
    } else if (result == 10061) {
        text = LoadAdminString(kIdsConnectionRefused);
    } else if (result == 11001) {
        text = LoadAdminString(kIdsUnknownMachine);
    } else if (result >= 10000) {
        text = AdminStringWith(kIdsSocketErrorNumber, {std::to_string(result)});
    }
    // 8 to 10, 22 to 9999 and the negative numbers have no text of their own.
    return text.empty() ? LoadAdminString(kIdsUnknownError) : text;
}

}  // namespace admin
