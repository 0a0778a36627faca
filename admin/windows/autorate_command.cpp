// AutoRate: not built yet, so its command stays disabled and no window is ever made. The part
// that builds it replaces this file.

#include "admin/windows/command_seams.h"

namespace admin {

class CAutoRateDlg {};

void AutoRateWindowDelete::operator()(CAutoRateDlg* window) const { delete window; }

bool AutoRateCommand(CVraApp&, SeamCall) { return false; }

AutoRateIdle AutoRateIdleStep(CAutoRateDlg&) { return AutoRateIdle::kWindowGone; }

}  // namespace admin
