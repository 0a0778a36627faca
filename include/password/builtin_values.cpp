#include "include/password/builtin_values.h"

#include <algorithm>
#include <optional>
#include <string>

#include "platform/log/module_log.h"
#include "platform/registry/registry.h"

namespace password {

BuiltinValues ReadBuiltinValues() {
    BuiltinValues values;
    platform::registry::Key setup;
    if (!platform::fs::Succeeded(
            platform::registry::Key::Open(platform::registry::kSetupKey, &setup))) {
        return values;
    }
    // The text's first seven bytes, then zeros: the starting value keeps its form of a short
    // text and its terminator whatever the setting holds.
    const std::optional<std::string> start = setup.GetString(kDigestStartValueName);
    if (start && !start->empty()) {
        values.digest_start = {};
        std::copy_n(start->begin(), std::min<size_t>(start->size(), 7),
                    values.digest_start.begin());
    }
    if (const std::optional<uint32_t> key = setup.GetDword(kRecordFileKeyValueName)) {
        values.record_file_key = *key;
    }
    return values;
}

std::vector<std::string> BuiltinValueWarnings(const BuiltinValues& values) {
    std::vector<std::string> warnings;
    if (values.digest_start != kDefaultDigestStart) warnings.emplace_back(kDigestStartWarning);
    if (values.record_file_key != kDefaultRecordFileKey) warnings.emplace_back(kRecordFileKeyWarning);
    return warnings;
}

void LogBuiltinValueWarnings() {
    for (const std::string& line : BuiltinValueWarnings(ReadBuiltinValues())) platform::log::ModuleLogLine(line);
}

}  // namespace password
