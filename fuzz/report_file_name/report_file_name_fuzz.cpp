// A schedule's file name and title as the console sends them, taken inside a report directory
// that holds a folder, a file, a link to a folder outside and a link to a file outside: a name
// found must lie in the directory or a folder below it, reached without a link, and must not be a
// link itself; a saved copy's name is one name ending ".txt".

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/services/report_output.h"
#include "platform/fs/file_system.h"

namespace {

// The directory, made once per process and removed by the system's temporary-file clean-up.
const std::string& Directory() {
    static const std::string directory = [] {
        std::string root = platform::fs::TempDirectory() + "/vtl-report-name-XXXXXX";
        if (::mkdtemp(root.data()) == nullptr) std::abort();
        const std::string reports = root + "/Reports";
        const std::string outside = root + "/outside";
        if (::mkdir(reports.c_str(), 0700) != 0 || ::mkdir(outside.c_str(), 0700) != 0 ||
            ::mkdir((reports + "/Sub").c_str(), 0700) != 0 ||
            ::symlink(outside.c_str(), (reports + "/out").c_str()) != 0 ||
            ::symlink((outside + "/x.txt").c_str(), (reports + "/link.txt").c_str()) != 0) {
            std::abort();
        }
        char real[PATH_MAX];
        if (::realpath(reports.c_str(), real) == nullptr) std::abort();
        return std::string(real);
    }();
    return directory;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string& directory = Directory();
    const std::string file = engine::ReportFileInDirectory(directory, text);
    if (!file.empty()) {
        if (file.compare(0, directory.size() + 1, directory + "/") != 0) std::abort();
        char real[PATH_MAX];
        const std::string folder = file.substr(0, file.rfind('/'));
        if (::realpath(folder.c_str(), real) == nullptr || folder != real) std::abort();
        struct stat st {};
        if (::lstat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) std::abort();
    }
    const std::string copy = engine::SavedCopyName(text);
    if (copy.find('/') != std::string::npos || copy.find('\\') != std::string::npos ||
        copy.find('\0') != std::string::npos || copy.size() != size + 4 || copy.compare(size, 4, ".txt") != 0) {
        std::abort();
    }
    return 0;
}
