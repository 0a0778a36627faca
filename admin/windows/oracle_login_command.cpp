// The Oracle Login dialog: not built yet, so its command stays disabled. The part that builds it replaces this file.

#include "admin/windows/command_seams.h"

namespace admin {

bool OracleLoginCommand(CVraApp&, SeamCall) { return false; }

}  // namespace admin
