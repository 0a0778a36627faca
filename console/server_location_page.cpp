// Until the Options sheet exists, the server location page saves nothing.

#include "console/server_location_page.h"

namespace console {

bool OpenServerLocationPage() { return false; }

}  // namespace console
