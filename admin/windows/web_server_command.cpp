// The Web Server Configuration dialog: not built yet, so its command stays disabled. The part that builds it replaces this file.

#include "admin/windows/command_seams.h"

namespace admin {

bool WebServerCommand(CVraApp&, SeamCall) { return false; }

}  // namespace admin
