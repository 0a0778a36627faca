#include "restart/reset_settings.h"

namespace restart {

uint32_t ReadResetDatabaseVersion(const platform::registry::Key& setup) {
    return setup.GetDword(kDatabaseVersionValue).value_or(kMissingDatabaseVersion);
}

}  // namespace restart
