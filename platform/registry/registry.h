#pragma once
// The registry: keys below HKLM holding typed values, kept in the machine root's file
// $VANTREL_ROOT/registry (format in hive.h), shared by the administration program, the
// diagnostics program, the engine and vtlsrv.
//
// Every call reads the file anew, so a value written by another process is seen at the next
// read. Every change is a locked read-modify-write with atomic replacement (fs::UpdateFileLocked),
// so writers in several processes and threads lose no update. A file that cannot be parsed is
// never overwritten: reads and writes then fail with kBadDatabase.
//
// Paths name keys below HKLM: "SOFTWARE\Orbisal\Vantrel\Setup", optionally preceded by "HKLM\",
// "HKEY_LOCAL_MACHINE\" or the kernel form "\Registry\Machine\". Key and value names are
// compared without regard to case and keep their first spelling.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/error.h"
#include "platform/registry/hive.h"
#include "platform/registry/value.h"

namespace platform::registry {

// The key of the system's settings and its value naming the program directory, where the
// programs keep their data (never their code).
inline constexpr const char* kSetupKey = "SOFTWARE\\Orbisal\\Vantrel\\Setup";
inline constexpr const char* kProgramDirectoryValue = "Program Directory";

// $VANTREL_ROOT/registry, read at each call.
std::string RegistryFilePath();

class Key {
public:
    Key() = default;

    // Opens an existing key: kFileNotFound when it is missing.
    static Error Open(std::string_view path, Key* key);
    // Opens a key, creating it and its missing ancestors.
    static Error Create(std::string_view path, Key* key);
    // Deletes a key that has no subkeys (kAccessDenied when it has some, kFileNotFound when it
    // is missing).
    static Error Delete(std::string_view path);

    bool IsOpen() const { return !path_.empty(); }
    // The key's path from its root, as it was asked for ("HKLM\SOFTWARE\...").
    std::string Path() const;

    // kFileNotFound when the value is missing; kKeyDeleted when the key went after it was opened.
    Error QueryValue(std::string_view name, Value* value) const;
    // The value when it is there with that type.
    std::optional<std::string> GetString(std::string_view name) const;
    std::optional<std::uint32_t> GetDword(std::string_view name) const;
    std::optional<std::vector<std::string>> GetMultiString(std::string_view name) const;
    std::optional<std::vector<std::uint8_t>> GetBinary(std::string_view name) const;

    Error SetValue(std::string_view name, const Value& value);
    Error SetString(std::string_view name, std::string_view text);
    Error SetDword(std::string_view name, std::uint32_t number);
    Error SetMultiString(std::string_view name, std::vector<std::string> texts);
    Error SetBinary(std::string_view name, std::vector<std::uint8_t> bytes);
    // kFileNotFound when there is no such value.
    Error DeleteValue(std::string_view name);

    // Names of the direct subkeys, sorted without regard to case.
    Error EnumSubkeys(std::vector<std::string>* names) const;
    // The values in the order they were first set.
    Error EnumValues(std::vector<NamedValue>* values) const;

private:
    std::vector<std::string> path_;
};

}  // namespace platform::registry
