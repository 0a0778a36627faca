#include "diag/registry_dump.h"

#include <cstdio>
#include <new>

#include "include/password/builtin_values.h"
#include "platform/fs/path.h"
#include "platform/registry/registry.h"

namespace diag {
namespace {

namespace registry = platform::registry;

// The walk's buffer of value data, grown in steps as values need it and kept for the whole walk.
constexpr std::size_t kValueBufferStep = 512;

struct WalkState {
    DiagReport& report;
    const RegistryValueCallback& callback;
    std::vector<std::uint8_t> buffer;
};

std::string JoinKeyPath(std::string_view parent, std::string_view subkey) {
    if (parent.empty()) return std::string(subkey);
    if (subkey.empty()) return std::string(parent);
    std::string path(parent);
    path += '\\';
    path += subkey;
    return path;
}

// kWalkGoOn when the walk goes on after this key; kWalkError when something failed.
unsigned Walk(WalkState& state, const std::string& path) {
    registry::Key key;
    if (registry::Key::Open(path, &key) != platform::fs::Error::kSuccess) {
        state.report.ReportLine("Error opening %s", path.c_str());
        return kWalkGoOn | kWalkError;
    }
    unsigned errors = 0;
    std::vector<registry::NamedValue> values;
    if (const platform::fs::Error e = key.EnumValues(&values); e != platform::fs::Error::kSuccess) {
        state.report.ReportLine("Error %ld reading %s value %lu", static_cast<long>(e), path.c_str(), 0ul);
        return kWalkGoOn | kWalkError;
    }
    for (std::size_t index = 0; index < values.size(); ++index) {
        const std::vector<std::uint8_t> raw = values[index].value.RawData();
        if (raw.size() > state.buffer.size()) {
            try {
                state.buffer.resize((raw.size() + kValueBufferStep - 1) / kValueBufferStep * kValueBufferStep);
            } catch (const std::bad_alloc&) {
                state.report.ReportLine("Cannot allocate memory for %s Value %lu", path.c_str(),
                                        static_cast<unsigned long>(index));
                errors |= kWalkError;
                continue;
            }
        }
        std::copy(raw.begin(), raw.end(), state.buffer.begin());
        const unsigned answer =
            state.callback(path, values[index].name, static_cast<std::uint32_t>(values[index].value.type),
                           std::span<const std::uint8_t>(state.buffer.data(), raw.size()));
        errors |= answer & kWalkError;
        if ((answer & kWalkGoOn) == 0) return errors;
    }
    std::vector<std::string> subkeys;
    if (const platform::fs::Error e = key.EnumSubkeys(&subkeys); e != platform::fs::Error::kSuccess) {
        state.report.ReportLine("Error %ld reading %s value %lu", static_cast<long>(e), path.c_str(),
                                static_cast<unsigned long>(values.size()));
        return kWalkGoOn | kWalkError;
    }
    for (const std::string& subkey : subkeys) {
        const unsigned answer = Walk(state, JoinKeyPath(path, subkey));
        errors |= answer & kWalkError;
        if ((answer & kWalkGoOn) == 0) return errors;
    }
    return kWalkGoOn | errors;
}

std::uint32_t Number(std::span<const std::uint8_t> data, bool big_endian) {
    std::uint8_t bytes[4] = {};
    for (std::size_t i = 0; i < 4 && i < data.size(); ++i) bytes[i] = data[i];
    if (big_endian) {
        return static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
               static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
    }
    return static_cast<std::uint32_t>(bytes[3]) << 24 | static_cast<std::uint32_t>(bytes[2]) << 16 |
           static_cast<std::uint32_t>(bytes[1]) << 8 | bytes[0];
}

// A text's data up to its terminating NUL (or its end, when it has none).
std::string_view Text(std::span<const std::uint8_t> data) {
    std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
    return text.substr(0, text.find('\0'));
}

std::string Assignment(std::string_view path, std::string_view name, std::string_view value) {
    std::string line(path);
    line += '\\';
    line += name;
    line += '=';
    line += value;
    return line;
}

bool IsHiddenValue(std::string_view path, std::string_view name) {
    using platform::fs::EqualsIgnoreCase;
    const std::string setup = std::string("HKEY_LOCAL_MACHINE\\") + registry::kSetupKey;
    return EqualsIgnoreCase(path, setup) &&
           (EqualsIgnoreCase(name, password::kDigestStartValueName) ||
            EqualsIgnoreCase(name, password::kRecordFileKeyValueName));
}

}  // namespace

unsigned RegistryWalk(DiagReport& report, std::string_view parent, std::string_view subkey,
                      const RegistryValueCallback& callback) {
    WalkState state{report, callback, {}};
    return Walk(state, JoinKeyPath(parent, subkey));
}

std::vector<std::string> FormatValueLines(std::string_view path, std::string_view name, std::uint32_t type,
                                          std::span<const std::uint8_t> data) {
    std::vector<std::string> lines;
    switch (type) {
    case kRegText:
    case kRegExpandText:
        lines.push_back(Assignment(path, name, Text(data)));
        return lines;
    case kRegNumber:
    case kRegNumberBigEndian:
        lines.push_back(Assignment(path, name, std::to_string(Number(data, type == kRegNumberBigEndian))));
        return lines;
    case kRegTextList: {
        std::span<const std::uint8_t> rest = data;
        while (!rest.empty()) {
            const std::string_view text = Text(rest);
            if (text.empty()) break;  // the list's closing NUL
            lines.push_back(Assignment(path, name, text));
            rest = rest.subspan(std::min(rest.size(), text.size() + 1));
        }
        return lines;
    }
    default:
        break;
    }
    lines.push_back(Assignment(path, name, "(" + std::to_string(type) + ")"));
    std::string hex;
    for (std::size_t i = 0; i < data.size(); ++i) {
        if (i % 16 == 0 && i != 0) {
            lines.push_back(hex);
            hex.clear();
        } else if (i % 4 == 0 && i != 0) {
            hex += ' ';
        }
        char digits[3];
        std::snprintf(digits, sizeof(digits), "%02X", data[i]);
        hex += digits;
    }
    lines.push_back(hex);
    return lines;
}

bool DumpRegistryKey(DiagReport& report, std::string_view root, std::string_view path) {
    const unsigned result = RegistryWalk(
        report, root, path,
        [&report](const std::string& key, const std::string& name, std::uint32_t type,
                  std::span<const std::uint8_t> data) -> unsigned {
            if (IsHiddenValue(key, name)) {
                report.Line(Assignment(key, name, "(hidden)"));
                return kWalkGoOn;
            }
            for (const std::string& line : FormatValueLines(key, name, type, data)) report.Line(line);
            return kWalkGoOn;
        });
    return (result & kWalkError) == 0;
}

}  // namespace diag
