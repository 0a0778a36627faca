#include "diag/settings_section.h"

#include "platform/fs/path.h"

namespace diag {
namespace {

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

}  // namespace

std::string HidePasswordLine(std::string_view line) {
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos || !platform::fs::EqualsIgnoreCase(Trimmed(line.substr(0, equals)), "Password")) {
        return std::string(line);
    }
    return std::string(line.substr(0, equals + 1)) + "(hidden)";
}

void WriteSettingsFiles(DiagReport& report) {
    report.Line("VTL.CFG contents");
    report.CopyFileToReport("VTL.cfg", HidePasswordLine);
    report.Line("vtldata.ini contents");
    report.CopyFileToReport("vtldata.ini", HidePasswordLine);
}

}  // namespace diag
