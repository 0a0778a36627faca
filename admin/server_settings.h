#pragma once
// The web server and mail settings of the engine's settings file, as the Web Server and Email
// Logon dialogs edit them. [VTLDATA] `RunApache` makes the engine start the web server at its
// start; `Port` is the port vtlweb listens on; `ServerName` is kept for the installations that
// set it and read by no program. [Email] `MailServer`, `AdminEmail` and `ReturnReceipt` are read
// by the engine's mailer at each mail.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "admin/rating_update_settings.h"
#include "platform/fs/error.h"

namespace admin {

// The longest server name and mail address taken.
inline constexpr size_t kServerSettingChars = 255;
inline constexpr int32_t kDefaultWebPort = 80;

struct WebServerSettings {
    int32_t run_apache = 0;   // 1: the engine starts the web server
    std::string server_name;  // at most 255 characters
    int32_t port = kDefaultWebPort;
};

struct EmailSettings {
    std::string mail_server;  // the SMTP server, a name or a dotted address
    std::string admin_email;  // the sender of the engine's mails
    int32_t return_receipt = 0;  // nonzero: ask for a return receipt
};

WebServerSettings ReadWebServerSettings(std::string_view settings_file = kEngineSettingsFile);
// `RunApache` and `Port` as "%d", a value below 1 written as 0 and 80; all three keys in one
// change of the file, so a failure leaves it as it was.
platform::fs::Error WriteWebServerSettings(const WebServerSettings& settings,
                                           std::string_view settings_file = kEngineSettingsFile);

EmailSettings ReadEmailSettings(std::string_view settings_file = kEngineSettingsFile);
// `ReturnReceipt` as "1" or "0"; all three keys in one change of the file.
platform::fs::Error WriteEmailSettings(const EmailSettings& settings,
                                       std::string_view settings_file = kEngineSettingsFile);

// The port field: a whole number that fits an int, else the framework's "Please enter an
// integer.".
std::optional<std::string> ParsePortField(std::string_view text, int32_t* port);

// A failed write of the settings file: the message naming the file and the reason.
void ShowSettingsNotStored(std::string_view settings_file, platform::fs::Error error);

}  // namespace admin
