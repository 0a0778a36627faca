#include "platform/ui/wx/app_profile.h"

#include <sys/stat.h>

#include <filesystem>

#include "platform/ui/regional_settings.h"

namespace platform::ui {

std::string AppProfilePath(std::string_view registry_key, std::string_view program) {
    const std::filesystem::path folder = std::filesystem::path(UserConfigDirectory()) / std::string(registry_key);
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        std::filesystem::create_directories(folder, ec);
        ::chmod(folder.c_str(), 0700);
    }
    return (folder / (std::string(program) + ".ini")).string();
}

profile::Profile AppProfile(std::string_view registry_key, std::string_view program) {
    return profile::Profile(AppProfilePath(registry_key, program));
}

}  // namespace platform::ui
