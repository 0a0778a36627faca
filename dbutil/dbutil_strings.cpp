#include "dbutil/dbutil_strings.h"

#include <mutex>

#include "platform/strings/string_table.h"

namespace dbutil {
namespace {

constexpr platform::strings::StringEntry kStrings[] = {
    {kConversionComplete, "Database Conversion Complete"},
    {kConversionFailed, "Database Conversion Failed"},
    {kMergeComplete, "Database Merge Complete"},
    {kMergeFailed, "Database Merge Failed"},
    {kFileNotFound, "File not found"},
    {kFileErrorConversionFailed, "File Error - Conversion Failed"},
    {kRegistryUpdateFailed, "Unable to update database version number in registry."},
    {kInvalidCommand, "Invalid command"},
};

}  // namespace

void RegisterDbUtilStrings() {
    static std::once_flag once;
    std::call_once(once, [] { platform::strings::RegisterStringTable(kDbUtilStrings, kStrings); });
}

std::string DbUtilString(uint32_t id) {
    RegisterDbUtilStrings();
    return std::string(platform::strings::LoadString(kDbUtilStrings, id).value_or(""));
}

}  // namespace dbutil
