#include "admin/windows/vra_document.h"

namespace admin {

void CVraView::OnDraw(platform::gdi::DeviceContext&) {}

}  // namespace admin
