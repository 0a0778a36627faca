// Fuzzes the reading of a group definition file, without the database or the settings file.
//
// Input: the file's bytes. Checks: every line is at most 255 characters and holds no line feed
// or NUL; a file of LF line ends reads the same written with CR LF; no field holds a separator
// or a double quote; a header's three columns are distinct fields of the line; a row's fields are
// at most 127 characters; a range read is ordered and holds no 0.0.0.0; and the walk over the
// pairs the ranges of the file build keeps an even list of ordered pairs without a 0.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "admin/group_import.h"
#include "common/user_groups/address_order.h"
#include "fuzz/support/byte_reader.h"

namespace {

using fuzz_support::Check;

void CheckLines(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        Check(line.size() <= admin::kImportPieceChars);
        Check(line.find('\n') == std::string::npos);
        Check(line.find('\0') == std::string::npos);
    }
}

// The text without carriage returns, and the same written with CR LF line ends.
std::string WithoutCr(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c != '\r') out += c;
    }
    return out;
}

std::string WithCrLf(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

void CheckPairs(const std::vector<uint32_t>& pairs) {
    Check(pairs.size() % 2 == 0);
    for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
        Check(pairs[i] != 0 && pairs[i + 1] != 0);
        Check(user_groups::AddressOrderKey(pairs[i]) <= user_groups::AddressOrderKey(pairs[i + 1]));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> lines = admin::ImportLines(text);
    CheckLines(lines);
    const std::string lf_file = WithoutCr(text);
    Check(admin::ImportLines(lf_file) == admin::ImportLines(WithCrLf(lf_file)));

    std::optional<admin::ImportColumns> columns;
    std::vector<uint32_t> pairs;
    for (const std::string& line : lines) {
        if (admin::SkippedImportLine(line)) continue;
        const std::vector<std::string> fields = admin::SplitImportFields(line);
        Check(fields.size() <= line.size());
        for (const std::string& field : fields) Check(field.find_first_of("\",;\t") == std::string::npos);
        if (!columns) {
            columns = admin::ReadImportHeader(fields);
            if (columns) {
                const int n = static_cast<int>(fields.size());
                Check(columns->group >= 0 && columns->group < n);
                Check(columns->machine >= 0 && columns->machine < n);
                Check(columns->address >= 0 && columns->address < n);
                Check(columns->group != columns->machine && columns->group != columns->address &&
                      columns->machine != columns->address);
            }
            continue;
        }
        const admin::ImportRow row = admin::ReadImportRow(fields, *columns);
        for (const std::string* field : {&row.group, &row.machine, &row.address}) {
            Check(field->size() <= admin::kImportFieldChars);
        }
        // Every field of the line, whatever its column, is tried as an address and a range.
        for (const std::string& field : fields) {
            admin::IpAddress address{};
            if (admin::ReadImportAddress(field, &address)) Check(address != admin::IpAddress{});
            if (const auto range = admin::ReadImportRange(field)) {
                Check(!(range->last < range->first));
                Check(range->first != admin::IpAddress{} && range->last != admin::IpAddress{});
                admin::AddImportRange(pairs, *range);
                CheckPairs(pairs);
            }
        }
    }
    return 0;
}
