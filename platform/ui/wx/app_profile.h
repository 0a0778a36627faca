#pragma once
// The per-user profile of a GUI program (what the other platform kept under the user's registry
// key of the program's maker): $XDG_CONFIG_HOME/vantrel/<registry key>/<program>.ini, read and
// written through the profile layer. The console's key is "Vantrel Software", the administration
// program's "Orbisal".

#include <string>
#include <string_view>

#include "platform/profile/profile.h"

namespace platform::ui {

// The file's path; the folder is made when missing (mode 0700).
std::string AppProfilePath(std::string_view registry_key, std::string_view program);
profile::Profile AppProfile(std::string_view registry_key, std::string_view program);

}  // namespace platform::ui
