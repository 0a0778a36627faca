#pragma once
// The registry's contents and their text file, $VANTREL_ROOT/registry:
//
//   vantrel-registry 1
//   key "HKLM\SOFTWARE\Orbisal\Vantrel\Setup"
//   value "Program Directory" sz "/var/lib/vantrel/program"
//   value "IPX" dword 0x00000001
//   value "bind" multi_sz "\Device\eth0" "\Device\eth1"
//   value "Blob" binary 0a0bff
//
// The first line names the format. A key line holds the key's full path from its root (only
// HKLM is used), its components joined by backslashes, every key's parent listed before it;
// the value lines that follow belong to it, in the order they were first set. Texts stand in
// double quotes, in which "%", the double quote, control characters and DEL are written as "%"
// and two upper-case hexadecimal digits; other bytes (UTF-8 included) stand as they are. A dword
// is "0x" and eight hexadecimal digits; binary data is two hexadecimal digits per byte, nothing
// for no bytes. Blank lines and lines beginning with "#" are skipped.
//
// Key and value names are compared without regard to (ASCII) case and keep the spelling they
// were created with.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs/error.h"
#include "platform/registry/value.h"

namespace platform::registry {

using fs::Error;

struct NamedValue {
    std::string name;
    Value value;
    bool operator==(const NamedValue& other) const = default;
};

class Hive {
public:
    // Parses the file's text; false when it is not in the format above.
    bool Parse(std::string_view text);
    std::string Serialize() const;

    // Splits "HKLM\A\B" into components with the root as "HKLM"; also takes "HKEY_LOCAL_MACHINE\"
    // and the kernel form "\Registry\Machine\", and a path without a root (taken below HKLM).
    // Empty components (doubled or outer backslashes) are dropped.
    static std::vector<std::string> SplitPath(std::string_view path);

    bool HasKey(const std::vector<std::string>& path) const;
    // Creates the key and its missing ancestors.
    void CreateKey(const std::vector<std::string>& path);
    // kFileNotFound when missing, kAccessDenied when it has subkeys (a root is never deleted).
    Error DeleteKey(const std::vector<std::string>& path);
    // Names of the direct subkeys, sorted without regard to case.
    std::vector<std::string> Subkeys(const std::vector<std::string>& path) const;

    // Null when the key or the value is missing.
    const Value* FindValue(const std::vector<std::string>& path, std::string_view name) const;
    const std::vector<NamedValue>* Values(const std::vector<std::string>& path) const;
    // The key must exist.
    void SetValue(const std::vector<std::string>& path, std::string_view name, const Value& value);
    bool DeleteValue(const std::vector<std::string>& path, std::string_view name);

private:
    struct Key {
        std::vector<std::string> path;
        std::vector<NamedValue> values;
    };
    std::size_t Find(const std::vector<std::string>& path) const;
    std::vector<Key> keys_;
};

}  // namespace platform::registry
