#pragma once
// DBUtilCommandLine: the utility's command line, parsed word by word.
//
//   /convert [path] [/v version]      convert a database in place (/v may also come first)
//   /merge destination source [number]
//   /silent                           anywhere
//
// A word is a switch only when it begins with "/" or "-" and the rest is one of the utility's
// switches (silent, convert, merge, v) in any letter case. Every other word is a path or a value
// and is kept whole, so absolute paths, which begin with "/" here, are never taken for switches.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dbutil {

class DBUtilCommandLine {
public:
    enum Command { kNone = 0, kConvert = 1, kMerge = 2, kInvalid = 3 };

    static constexpr int32_t kNoMergeNumber = 2147483647;

    // Takes one word of the command line; `is_switch` and `param` are the word's reading (a
    // switch without its first character).
    void ParseParam(std::string_view param, bool is_switch);
    // Splits a word into its reading and takes it.
    void ParseWord(std::string_view word);
    // Takes the words after the program name in order.
    void Parse(const std::vector<std::string>& words);

    Command command() const { return command_; }
    bool silent() const { return silent_; }
    const std::string& first_path() const { return first_path_; }
    const std::string& second_path() const { return second_path_; }
    uint32_t version() const { return version_; }
    int32_t merge_number() const { return merge_number_; }
    bool expecting_version() const { return expect_version_; }

private:
    void TakeVersionSwitch();

    Command command_ = kNone;
    bool silent_ = false;
    std::string first_path_;
    std::string second_path_;
    uint32_t version_ = 0;
    int32_t merge_number_ = kNoMergeNumber;
    bool expect_version_ = false;
    int merge_words_ = 0;
};

// The /v value: decimal, hexadecimal after "0x", octal after a leading zero; the digits up to
// the first that does not belong; 0 when none. A value beyond 32 bits reads as 0xFFFFFFFF.
uint32_t ReadVersionValue(std::string_view text);
// The merge number: a decimal integer, its digits up to the first that does not belong, held
// to the 32-bit range; 0 when none.
int32_t ReadMergeNumber(std::string_view text);

}  // namespace dbutil
