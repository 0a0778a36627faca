#include "platform/isapi/server_settings.h"

#include <unistd.h>

#include <charconv>
#include <optional>

#include "platform/profile/profile.h"
#include "platform/registry/registry.h"

namespace platform::isapi {
namespace {

std::optional<std::uint16_t> PortNumber(const std::string& text) {
    unsigned port = 0;
    const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (failure != std::errc() || end != text.data() + text.size() || text.empty() || port > 65535) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(port);
}

std::string CurrentDirectory() {
    char buffer[4096];
    return ::getcwd(buffer, sizeof buffer) != nullptr ? buffer : ".";
}

// vtldata.ini in the program directory the registry names; none when the registry does not name
// one.
std::optional<profile::Profile> Settings() {
    registry::Key setup;
    if (registry::Key::Open(registry::kSetupKey, &setup) != fs::Error::kSuccess) return std::nullopt;
    const std::optional<std::string> program_dir = setup.GetString(registry::kProgramDirectoryValue);
    if (!program_dir || program_dir->empty()) return std::nullopt;
    return profile::Profile(*program_dir + "/vtldata.ini");
}

}  // namespace

std::string ConfiguredUser() {
    const std::optional<profile::Profile> settings = Settings();
    if (!settings) return kDefaultWebServerUser;
    std::string user = settings->GetString("VTLDATA", kWebServerUserKey, kDefaultWebServerUser);
    return user.empty() ? std::string(kDefaultWebServerUser) : user;
}

std::uint16_t ConfiguredPort() {
    const std::optional<profile::Profile> settings = Settings();
    if (!settings) return kDefaultPort;
    const std::int32_t port = settings->GetInt("VTLDATA", "Port", kDefaultPort);
    if (port < 0 || port > 65535) return kDefaultPort;
    return static_cast<std::uint16_t>(port);
}

bool ReadServerOptions(const std::vector<std::string>& arguments, WebServerOptions* options,
                       std::string* error) {
    bool port_given = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        if (name != "--port" && name != "--listen" && name != "--root" && name != "--user") {
            *error = "unknown argument " + name;
            return false;
        }
        if (i + 1 == arguments.size()) {
            *error = name + " needs a value";
            return false;
        }
        const std::string& value = arguments[++i];
        if (name == "--port") {
            const std::optional<std::uint16_t> port = PortNumber(value);
            if (!port) {
                *error = "not a port number: " + value;
                return false;
            }
            options->port = *port;
            port_given = true;
        } else if (name == "--listen") {
            options->listen_address = value;
        } else if (name == "--user") {
            options->account = value;
        } else {
            options->document_root = value;
        }
    }
    if (!port_given) options->port = ConfiguredPort();
    if (options->account.empty()) options->account = ConfiguredUser();
    if (options->document_root.empty()) {
        options->document_root = CurrentDirectory() + "/" + kDocumentRootFolder;
    }
    return true;
}

}  // namespace platform::isapi
