#include "platform/ui/wx/launchers.h"

#include <unistd.h>

#include <filesystem>
#include <mutex>

#include "platform/process/detached_start.h"

namespace platform::ui {
namespace {

std::mutex& LaunchMutex() {
    static std::mutex mutex;
    return mutex;
}

ProgramRunner& Runner() {
    static ProgramRunner runner;
    return runner;
}

std::string& HelpFolderSetting() {
    static std::string folder;
    return folder;
}

std::string FindOnPath(const std::string& name) {
    if (name.find('/') != std::string::npos) return name;
    const char* path = std::getenv("PATH");
    std::string_view rest = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string_view dir = rest.substr(0, colon);
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        if (dir.empty()) continue;
        const std::string candidate = std::string(dir) + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

bool RealRunner(const std::vector<std::string>& argv) {
    if (argv.empty()) return false;
    const std::string program = FindOnPath(argv[0]);
    if (program.empty()) return false;
    // Detached: the browser or viewer outlives this program, and nobody waits for it.
    return process::StartDetached(program, std::vector<std::string>(argv.begin() + 1, argv.end())) == 0;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWithScheme(std::string_view url, std::string_view scheme) {
    if (url.size() <= scheme.size() || url[scheme.size()] != ':') return false;
    for (std::size_t i = 0; i < scheme.size(); ++i) {
        if (Lower(url[i]) != scheme[i]) return false;
    }
    return true;
}

}  // namespace

ProgramRunner SetProgramRunner(ProgramRunner runner) {
    std::lock_guard lock(LaunchMutex());
    ProgramRunner old = std::move(Runner());
    Runner() = std::move(runner);
    return old;
}

bool RunProgram(const std::vector<std::string>& argv) {
    ProgramRunner runner;
    {
        std::lock_guard lock(LaunchMutex());
        runner = Runner();
    }
    return runner ? runner(argv) : RealRunner(argv);
}

bool IsLaunchableUrl(std::string_view url) {
    if (url.empty() || url.front() == '-') return false;
    for (const char c : url) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7F) return false;
    }
    for (std::string_view scheme : {"http", "https", "ftp", "news"}) {
        if (!StartsWithScheme(url, scheme)) continue;
        // Something must follow the scheme: "http:" alone names nothing.
        return url.size() > scheme.size() + 1;
    }
    return false;
}

bool OpenUrl(std::string_view url) {
    if (!IsLaunchableUrl(url)) return false;
    return RunProgram({"xdg-open", std::string(url)});
}

void SetHelpFolder(std::string folder) {
    std::lock_guard lock(LaunchMutex());
    HelpFolderSetting() = std::move(folder);
}

std::string HelpFolder() {
    {
        std::lock_guard lock(LaunchMutex());
        if (!HelpFolderSetting().empty()) return HelpFolderSetting();
    }
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return (self.parent_path().parent_path() / "share/vantrel/help" / self.filename()).string();
}

bool OpenHelp(unsigned context_id) {
    const std::string folder = HelpFolder();
    if (folder.empty()) return false;
    const std::filesystem::path page = std::filesystem::path(folder) / (std::to_string(context_id) + ".html");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(page, ec)) return false;
    return RunProgram({"xdg-open", std::filesystem::absolute(page, ec).string()});
}

}  // namespace platform::ui
