#pragma once
// Private-profile (INI) settings files such as vtldata.ini, with the semantics the Parts rely on:
//   - sections and keys are found without regard to case, the file at each call being read anew
//     (values are read "at the moment they are needed", and other programs edit the file);
//   - a missing file, section or key reads as the default;
//   - values are trimmed of surrounding blanks, and quotes around a whole value are removed;
//   - writing a key of a missing section appends the section; deleting a section removes it with
//     all its keys;
//   - every write is a locked read-modify-write with atomic replacement, so writers in several
//     processes and threads lose no update, and readers never see a half-written file;
//   - section names, keys and values that would not read back as written are refused with
//     kInvalidParameter: any holding CR, LF or NUL, and keys holding "=" or beginning with "["
//     or ";" (they would read back as another key, a section or a comment).
//
// The file name may use backslashes and any letter case (fs::ResolvePath); a relative name is
// relative to the current directory, which the programs set to the program directory.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/fs/error.h"

namespace platform::profile {

using fs::Error;

class IniDocument;

// The changes of one Profile::Edit, made to the file's contents as read under its lock. Names and
// values are checked as Profile's writes check them.
class ProfileEdit {
public:
    explicit ProfileEdit(IniDocument& doc) : doc_(doc) {}

    std::vector<std::string> GetKeys(std::string_view section) const;
    Error WriteString(std::string_view section, std::string_view key, std::string_view value);
    Error DeleteKey(std::string_view section, std::string_view key);
    Error DeleteSection(std::string_view section);

    // Several reads and writes as one: `edit` runs on the file's contents while its lock is held,
    // so no other writer comes between a read and the writes that depend on it, and the file is
    // replaced once, with every change together. When `edit` returns anything but kSuccess the
    // file is left as it was and that result is returned.
    Error Edit(const std::function<Error(ProfileEdit&)>& edit);

private:
    IniDocument& doc_;
};

class Profile {
public:
    explicit Profile(std::string path) : path_(std::move(path)) {}

    const std::string& Path() const { return path_; }

    std::string GetString(std::string_view section, std::string_view key,
                          std::string_view default_value = {}) const;

    // The value's leading decimal number with its sign, after blanks ("  12abc" gives 12,
    // "-1" gives -1, "abc" gives 0); the default when the key is missing or its value empty.
    // Digits beyond 32 bits wrap, as the other platform's conversion does.
    std::int32_t GetInt(std::string_view section, std::string_view key,
                        std::int32_t default_value) const;

    // The whole section as "key=value" lines (no quotes removed); empty when it is missing.
    std::vector<std::string> GetSection(std::string_view section) const;
    // The keys of a section, in file order.
    std::vector<std::string> GetKeys(std::string_view section) const;
    // The names of all sections, in file order.
    std::vector<std::string> GetSectionNames() const;

    // Reads a struct of exactly out.size() bytes; false when the key is missing, its length
    // differs or its checksum does not match.
    bool GetStruct(std::string_view section, std::string_view key,
                   std::span<std::uint8_t> out) const;

    Error WriteString(std::string_view section, std::string_view key, std::string_view value);
    Error WriteStruct(std::string_view section, std::string_view key,
                      std::span<const std::uint8_t> bytes);
    // Removing what is not there succeeds.
    Error DeleteKey(std::string_view section, std::string_view key);
    Error DeleteSection(std::string_view section);

    // Several reads and writes as one: `edit` runs on the file's contents while its lock is held,
    // so no other writer comes between a read and the writes that depend on it, and the file is
    // replaced once, with every change together. When `edit` returns anything but kSuccess the
    // file is left as it was and that result is returned.
    Error Edit(const std::function<Error(ProfileEdit&)>& edit);

private:
    std::string path_;
};

}  // namespace platform::profile
