#include "diag/diag_strings.h"

#include <mutex>

#include "platform/strings/string_table.h"

namespace diag {
namespace {

constexpr platform::strings::StringEntry kStrings[] = {
    {kSocketsFailed, "Windows sockets initialization failed."},
    {kReportStored, "Diagnostic Information stored in VRDIAG.LOG."},
    {kPacketsStored, "Packet dump stored in VRDIAG.PKT."},
};

}  // namespace

std::string DiagString(std::uint32_t id) {
    static std::once_flag once;
    std::call_once(once, [] { platform::strings::RegisterStringTable(kDiagStrings, kStrings); });
    return std::string(platform::strings::LoadString(kDiagStrings, id).value_or(""));
}

}  // namespace diag
