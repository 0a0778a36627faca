#include "admin/help_context.h"

namespace admin {

uint32_t HelpRequestData(uint32_t data, uint32_t command) {
    if (command != HELP_CONTEXT) return data;
    if ((data & kHelpCommandBase) != 0) data = kMainWindowHelpContext;
    return data | 0x100000;
}

}  // namespace admin
