#pragma once
// What the administration program reads once at its start from the Setup key
// (HKLM "SOFTWARE\Orbisal\Vantrel\Setup") and keeps for the whole run: the program directory
// (made the current directory), the installed components, which tell a stand-alone installation
// (the console runs the monitor in its own process) from a service installation, the path of the
// engine's settings file, and the database version word.

#include <array>
#include <cstdint>
#include <string>

#include "platform/registry/value.h"

namespace admin {

// The value `Components` as stored, its first four bytes as a raw read returns them (a text with
// its NUL, a number little-endian), zero where the value is shorter or missing.
using Components = std::array<uint8_t, 4>;

// The first four bytes of a value's raw data.
Components ComponentsOf(const platform::registry::Value& value);

// Stand-alone when the bit of value 4 is set in the first byte: for the one-digit texts the
// installer writes, the digits "4" to "7".
bool IsStandAlone(const Components& components);

struct AdminSetup {
    // Whether the Setup key could be opened; without it the program runs in service mode with the
    // current directory it was started in and no settings path.
    bool setup_key_opened = false;
    // `Program Directory`; empty when it cannot be read.
    std::string program_directory;
    Components components{};
    // The program directory and "vtldata.ini" joined by a backslash; empty unless the key opened.
    std::string settings_path;
    // `Database Version`: the major version in bits 0-15, the sub-version in bits 16-31; 0 when
    // missing or not a 32-bit number.
    uint32_t database_version = 0;

    bool StandAlone() const { return IsStandAlone(components); }
};

// Reads the Setup key and the database version; when the program directory can be read it
// becomes the current directory.
AdminSetup ReadAdminSetup();

// Text values of the Setup key. ReadSetupString empties `text` and reads the value into it;
// nonzero when the text is not empty, 0 when the key cannot be opened or the value is missing or
// empty. WriteSetupString sets the value as a text: 1 on success, 0 when the key cannot be opened
// or the write fails.
int ReadSetupString(std::string_view name, std::string* text);
int WriteSetupString(std::string_view name, std::string_view text);

}  // namespace admin
