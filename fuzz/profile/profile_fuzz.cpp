// Fuzzes the profile layer as every program uses it on a settings file another program (or a
// person) wrote: the reads, the writes and deletions through its locked update, and the Struct
// form of binary records.
//
// Input: a u16 (little-endian) n, then n bytes of the file, then steps, each an op byte and its
// operands (a text is a length byte and that many bytes):
//   0 read      section, key         GetString, GetInt, GetSection, GetKeys, GetSectionNames
//   1 write     section, key, value  WriteString
//   2 struct    section, key, bytes  WriteStruct, then GetStruct of that size and of others
//   3 delete    section, key         DeleteKey
//   4 drop      section              DeleteSection
//   5 edit      section, key, value  Edit: a write and a deletion of another key as one change
//   6 decode    text, u8 size        DecodeStruct of any text
// A write the layer accepts reads back as the value trimmed and unquoted, and changes no other
// key; one it refuses leaves the file's bytes alone; a struct written reads back whole.

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz/support/byte_reader.h"
#include "fuzz/support/scratch_folder.h"
#include "platform/profile/profile.h"
#include "platform/profile/profile_struct.h"

namespace {

using fuzz_support::Check;
using fuzz_support::Reader;

namespace profile = platform::profile;
using profile::Error;

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// What a stored value reads as: trimmed, and without quotes around the whole of it.
std::string Stored(std::string_view value) {
    value = Trim(value);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    return std::string(value);
}

std::string Lower(std::string_view text) {
    std::string out(Trim(text));
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Every value the file gives, by section and key as looked up (trimmed, any case).
using Values = std::map<std::pair<std::string, std::string>, std::string>;

Values AllValues(const profile::Profile& file) {
    Values values;
    for (const std::string& section : file.GetSectionNames()) {
        for (const std::string& key : file.GetKeys(section)) {
            const std::pair<std::string, std::string> name{Lower(section), Lower(key)};
            if (values.count(name) == 0) values[name] = file.GetString(section, key, "\x01missing");
        }
    }
    return values;
}

// The values before and after a change agree but for the keys named.
void CheckOthersKept(const Values& before, const Values& after,
                     const std::vector<std::pair<std::string, std::string>>& changed) {
    const auto is_changed = [&](const std::pair<std::string, std::string>& name) {
        return std::find(changed.begin(), changed.end(), name) != changed.end();
    };
    for (const auto& [name, value] : before) {
        if (is_changed(name)) continue;
        const auto found = after.find(name);
        Check(found != after.end() && found->second == value);
    }
}

void CheckReadsBack(const profile::Profile& file, const std::string& section,
                    const std::string& key, const std::string& value) {
    Check(file.GetString(section, key, "\x01missing") == Stored(value));
    const std::vector<std::string> keys = file.GetKeys(section);
    Check(std::any_of(keys.begin(), keys.end(),
                      [&](const std::string& k) { return Lower(k) == Lower(key); }));
    const std::vector<std::string> sections = file.GetSectionNames();
    Check(std::any_of(sections.begin(), sections.end(),
                      [&](const std::string& s) { return Lower(s) == Lower(section); }));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::string path = fuzz_support::ScratchFolder("vtl-fuzz-profile.") + "/vtldata.ini";
    Reader in{data + 2, data + size};
    const std::size_t text_size =
        std::min<std::size_t>(data[0] | data[1] << 8, static_cast<std::size_t>(in.end - in.at));
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(in.at), static_cast<std::streamsize>(text_size));
    }
    in.at += text_size;
    profile::Profile file(path);

    for (int steps = 0; steps < 32 && in.Has(1); ++steps) {
        const std::uint8_t op = in.U8() % 7;
        switch (op) {
            case 0: {
                const std::string section = in.Text();
                const std::string key = in.Text();
                file.GetString(section, key, "default");
                file.GetInt(section, key, 7);
                for (const std::string& line : file.GetSection(section)) Check(!line.empty());
                file.GetKeys(section);
                file.GetSectionNames();
                break;
            }
            case 1:
            case 5: {
                const std::string section = in.Text();
                const std::string key = in.Text();
                const std::string value = in.Text();
                const std::string other = op == 5 ? in.Text() : std::string();
                const std::string bytes_before = ReadAll(path);
                const Values before = AllValues(file);
                Error result;
                if (op == 1) {
                    result = file.WriteString(section, key, value);
                } else {
                    result = file.Edit([&](profile::ProfileEdit& edit) {
                        const Error written = edit.WriteString(section, key, value);
                        if (written != Error::kSuccess) return written;
                        if (Lower(other) == Lower(key)) return Error::kSuccess;
                        return edit.DeleteKey(section, other);
                    });
                }
                if (result != Error::kSuccess) {
                    Check(ReadAll(path) == bytes_before);
                    break;
                }
                CheckReadsBack(file, section, key, value);
                std::vector<std::pair<std::string, std::string>> changed = {{Lower(section), Lower(key)}};
                // The key deleted in the same edit may still read from a later entry of its name.
                if (op == 5) changed.emplace_back(Lower(section), Lower(other));
                CheckOthersKept(before, AllValues(file), changed);
                break;
            }
            case 2: {
                const std::string section = in.Text();
                const std::string key = in.Text();
                const std::string bytes = in.Text();
                const std::vector<std::uint8_t> record(bytes.begin(), bytes.end());
                if (file.WriteStruct(section, key, record) != Error::kSuccess) break;
                std::vector<std::uint8_t> back(record.size(), 0xEE);
                Check(file.GetStruct(section, key, back));
                Check(back == record);
                std::vector<std::uint8_t> longer(record.size() + 1);
                Check(!file.GetStruct(section, key, longer));
                if (!record.empty()) {
                    std::vector<std::uint8_t> shorter(record.size() - 1);
                    Check(!file.GetStruct(section, key, shorter));
                }
                break;
            }
            case 3: {
                const std::string section = in.Text();
                const std::string key = in.Text();
                const Values before = AllValues(file);
                if (file.DeleteKey(section, key) != Error::kSuccess) break;
                // A key written twice in the file keeps its later entries: only the first goes.
                CheckOthersKept(before, AllValues(file), {{Lower(section), Lower(key)}});
                break;
            }
            case 4: {
                const std::string section = in.Text();
                if (file.DeleteSection(section) != Error::kSuccess) break;
                Check(file.GetSection(section).empty());
                Check(file.GetKeys(section).empty());
                break;
            }
            case 6: {
                const std::string text = in.Text();
                std::vector<std::uint8_t> out(in.U8() % 64);
                if (profile::DecodeStruct(text, out)) {
                    std::string upper = text;
                    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                    Check(profile::EncodeStruct(out) == upper);
                }
                break;
            }
        }
    }
    return 0;
}
