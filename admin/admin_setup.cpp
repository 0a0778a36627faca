#include "admin/admin_setup.h"

#include <algorithm>

#include "dblib/database_version.h"
#include "platform/fs/file_system.h"
#include "platform/registry/registry.h"

namespace admin {

namespace registry = platform::registry;

Components ComponentsOf(const registry::Value& value) {
    Components components{};
    const std::vector<uint8_t> raw = value.RawData();
    std::copy_n(raw.begin(), std::min(raw.size(), components.size()), components.begin());
    return components;
}

bool IsStandAlone(const Components& components) { return (components[0] & 0x04) != 0; }

AdminSetup ReadAdminSetup() {
    AdminSetup setup;
    registry::Key key;
    if (registry::Key::Open(registry::kSetupKey, &key) == platform::fs::Error::kSuccess) {
        setup.setup_key_opened = true;
        if (dblib::ReadProgramDirectory(&setup.program_directory)) {
            platform::fs::ChangeDirectory(setup.program_directory);
        } else {
            setup.program_directory.clear();
        }
        registry::Value components;
        if (key.QueryValue("Components", &components) == platform::fs::Error::kSuccess) {
            setup.components = ComponentsOf(components);
        }
        setup.settings_path = setup.program_directory + "\\vtldata.ini";
    }
    setup.database_version = dblib::ReadDatabaseVersion();
    return setup;
}

int ReadSetupString(std::string_view name, std::string* text) {
    text->clear();
    registry::Key key;
    if (registry::Key::Open(registry::kSetupKey, &key) != platform::fs::Error::kSuccess) return 0;
    if (std::optional<std::string> value = key.GetString(name)) *text = std::move(*value);
    return text->empty() ? 0 : 1;
}

int WriteSetupString(std::string_view name, std::string_view text) {
    registry::Key key;
    if (registry::Key::Open(registry::kSetupKey, &key) != platform::fs::Error::kSuccess) return 0;
    return key.SetString(name, text) == platform::fs::Error::kSuccess ? 1 : 0;
}

}  // namespace admin
