#include "dbutil/command_line.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <strings.h>

namespace dbutil {
namespace {

bool SwitchIs(std::string_view param, const char* name) {
    return param.size() == std::char_traits<char>::length(name) &&
           ::strncasecmp(param.data(), name, param.size()) == 0;
}

bool IsUtilitySwitch(std::string_view param) {
    for (const char* name : {"silent", "convert", "merge", "v"}) {
        if (SwitchIs(param, name)) return true;
    }
    return false;
}

}  // namespace

uint32_t ReadVersionValue(std::string_view text) {
    const std::string copy(text);
    errno = 0;
    const unsigned long long value = std::strtoull(copy.c_str(), nullptr, 0);
    if (errno == ERANGE || value > UINT32_MAX) {
        // A negative text wraps as the 32-bit reader wraps it ("-1" is 0xFFFFFFFF).
        const long long negative = std::strtoll(copy.c_str(), nullptr, 0);
        if (errno != ERANGE && negative < 0 && negative >= -static_cast<long long>(UINT32_MAX)) {
            return static_cast<uint32_t>(negative);
        }
        return UINT32_MAX;
    }
    return static_cast<uint32_t>(value);
}

int32_t ReadMergeNumber(std::string_view text) {
    const std::string copy(text);
    errno = 0;
    const long long value = std::strtoll(copy.c_str(), nullptr, 10);
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

void DBUtilCommandLine::Parse(const std::vector<std::string>& words) {
    for (const std::string& word : words) ParseWord(word);
}

void DBUtilCommandLine::ParseWord(std::string_view word) {
    if (!word.empty() && (word.front() == '/' || word.front() == '-') &&
        IsUtilitySwitch(word.substr(1))) {
        ParseParam(word.substr(1), true);
    } else {
        ParseParam(word, false);
    }
}

void DBUtilCommandLine::TakeVersionSwitch() {
    if (version_ == 0) {
        expect_version_ = true;
    } else {
        command_ = kInvalid;
    }
}

void DBUtilCommandLine::ParseParam(std::string_view param, bool is_switch) {
    if (is_switch && SwitchIs(param, "silent")) {
        silent_ = true;
        return;
    }
    if (expect_version_) {
        expect_version_ = false;
        if (is_switch) {
            command_ = kInvalid;
        } else {
            version_ = ReadVersionValue(param);
        }
        return;
    }
    switch (command_) {
        case kNone:
            if (is_switch && SwitchIs(param, "convert")) {
                command_ = kConvert;
            } else if (is_switch && SwitchIs(param, "merge")) {
                command_ = kMerge;
            } else if (is_switch && SwitchIs(param, "v")) {
                TakeVersionSwitch();
            } else {
                command_ = kInvalid;
            }
            break;
        case kConvert:
            if (is_switch && SwitchIs(param, "v")) {
                TakeVersionSwitch();
            } else if (first_path_.empty()) {
                first_path_.assign(param);
            } else {
                command_ = kInvalid;
            }
            break;
        case kMerge:
            if (merge_words_ == 0) {
                first_path_.assign(param);
            } else if (merge_words_ == 1) {
                second_path_.assign(param);
            } else if (merge_words_ == 2) {
                merge_number_ = ReadMergeNumber(param);
            } else {
                command_ = kInvalid;
            }
            ++merge_words_;
            break;
        case kInvalid:
            break;
    }
}

}  // namespace dbutil
