#include "engine/services/report_output.h"

#include <sys/stat.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <filesystem>

#include "engine/core/engine_log.h"
#include "engine/core/engine_settings.h"
#include "engine/core/engine_strings.h"
#include "engine/core/program_directory.h"
#include "engine/reports/report_text_layout.h"
#include "engine/services/date_helpers.h"
#include "platform/fs/file_system.h"
#include "platform/fs/path.h"
#include "platform/profile/profile.h"

namespace engine {
namespace {

namespace fs = platform::fs;

constexpr char kDefaultReportDirectory[] = "Reports";
constexpr unsigned kCreatedAt = 44;

std::string RealPath(const std::string& path) {
    char buffer[PATH_MAX];
    if (::realpath(path.c_str(), buffer) == nullptr) return {};
    return buffer;
}

bool Inside(const std::string& directory, const std::string& path) {
    return path == directory ||
           (path.size() > directory.size() && path.compare(0, directory.size(), directory) == 0 &&
            (directory.back() == '/' || path[directory.size()] == '/'));
}

}  // namespace

std::string ReportDirectoryPath() {
    std::string value = kDefaultReportDirectory;
    if (!Settings().SettingsFile.empty()) {
        value = platform::profile::Profile(Settings().SettingsFile)
                    .GetString("VTLDATA", "ReportDirectory", kDefaultReportDirectory);
        if (value.empty()) value = kDefaultReportDirectory;
    }
    std::string path = fs::ToNativePath(value);
    if (path.front() == '/') return path;
    const std::string program =
        EngineProgramDirectory();
    return fs::JoinPath(fs::ToNativePath(program), path);
}

std::string MakeReportDirectory() {
    const std::string path = fs::ResolvePath(ReportDirectoryPath());
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) (void)fs::CreateDirectory(path);
    if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
    return RealPath(path);
}

std::string ReportFileInDirectory(const std::string& directory, std::string_view requested) {
    if (directory.empty() || requested.find('\0') != std::string_view::npos) return {};
    std::string name = fs::ToNativePath(requested);
    const std::string absolute = std::filesystem::path(name).lexically_normal().string();
    if (!name.empty() && name.front() == '/' && Inside(directory, absolute) && absolute != directory) {
        name = absolute.substr(directory.size());
    } else if (name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':') {
        name.erase(0, 2);
    }
    name.erase(0, name.find_first_not_of('/') == std::string::npos ? name.size()
                                                                    : name.find_first_not_of('/'));
    const std::filesystem::path relative = std::filesystem::path(name).lexically_normal();
    if (relative.empty() || !relative.has_filename() || relative.is_absolute()) return {};
    if (*relative.begin() == "..") return {};
    const std::string resolved = fs::ResolvePath(fs::JoinPath(directory, relative.string()));
    // The folder it lies in, with every link followed, must still be the directory or below it.
    const std::string folder = RealPath(fs::DirName(resolved));
    if (folder.empty() || !Inside(directory, folder)) return {};
    struct stat st {};
    if (::lstat(resolved.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return {};
    return resolved;
}

std::string SavedCopyName(std::string_view title) {
    std::string name;
    name.reserve(title.size() + 4);
    for (const char c : title) {
        const bool letter_or_digit =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        const bool kept = letter_or_digit || c == ' ' || c == '-' || c == '_' || c == '.';
        name.push_back(kept ? c : '_');
    }
    return name + ".txt";
}

std::string SaveCopyInReportDirectory(const std::string& file, std::string_view title) {
    const std::string target = ReportFileInDirectory(MakeReportDirectory(), SavedCopyName(title));
    if (target.empty()) return {};
    if (!fs::Succeeded(fs::CopyFile(file, target, true))) return {};
    return target;
}

bool WriteRunText(platform::fs::File& file, std::string_view text) {
    std::size_t done = 0;
    return fs::Succeeded(file.Write(text.data(), text.size(), &done)) && done == text.size();
}

bool WriteRunTitle(platform::fs::File& file, std::string_view title, std::int64_t now) {
    return WriteRunText(file, FillTextFormat("%20s%s\r\n", {" ", title})) &&
           WriteRunText(file, RunText(kCreatedAt, {FormatDateTime(now)}));
}

std::string RunText(unsigned id, std::initializer_list<std::string_view> texts) {
    return FillTextFormat(EngineStringText(id).value_or(""), texts);
}

void LogRunLine(unsigned id, std::initializer_list<std::string_view> texts) {
    WriteLog(RunText(id, texts));
}

}  // namespace engine
