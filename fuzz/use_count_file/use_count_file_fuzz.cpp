// Fuzzes the transport library's use count over whatever the machine root's run/VtlTrnsp.lock
// is: a file of any bytes and mode, a folder, a link, a pipe. The count is this process's alone
// here, so a raise answers "free" exactly when this process held no share, and the share counts
// the raises less the lowers.
//
// Input: a byte whose bits 0-2 pick what the file is (0-3 a file of the rest of the first
// part's bytes with mode 0644, 0000, 0444 or 0200; 4 a folder; 5 a link to a file; 6 a link to
// nothing; 7 a pipe), a byte n, n bytes of content, then the steps: each byte's low two bits
// raise (0, 1), lower (2) or end (3) the share.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "drivers/win95/use_count.h"
#include "fuzz/support/scratch_folder.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    static const std::string& root = [] () -> const std::string& {
        const std::string& made = fuzz_support::ScratchFolder("vtl-fuzz-usecount.");
        ::setenv("VANTREL_ROOT", made.c_str(), 1);
        return made;
    }();
    const std::string run = root + "/run";
    const std::string file = run + "/" + transport::kUseCountFileName;
    std::error_code ec;
    std::filesystem::remove_all(run, ec);
    std::filesystem::create_directories(run, ec);
    const std::size_t n = std::min<std::size_t>(data[1], size - 2);
    const std::string content(reinterpret_cast<const char*>(data + 2), n);
    static const mode_t kModes[] = {0644, 0000, 0444, 0200};
    switch (data[0] & 7) {
        case 0:
        case 1:
        case 2:
        case 3:
            std::ofstream(file, std::ios::binary) << content;
            ::chmod(file.c_str(), kModes[data[0] & 3]);
            break;
        case 4:
            std::filesystem::create_directory(file, ec);
            break;
        case 5:
            std::ofstream(root + "/elsewhere", std::ios::binary) << content;
            std::filesystem::create_symlink(root + "/elsewhere", file, ec);
            break;
        case 6:
            std::filesystem::create_symlink(root + "/nothing/here", file, ec);
            break;
        case 7:
            ::mkfifo(file.c_str(), 0644);
            break;
    }

    std::uint32_t share = transport::ProcessShare();
    for (std::size_t i = 2 + n; i < size && i < 2 + n + 64; ++i) {
        switch (data[i] & 3) {
            case 0:
            case 1:
                Check(transport::RaiseUseCount() == (share == 0));
                ++share;
                break;
            case 2:
                transport::LowerUseCount();
                if (share > 0) --share;
                break;
            case 3:
                transport::EndUseCount();
                share = 0;
                break;
        }
        Check(transport::ProcessShare() == share);
    }
    transport::EndUseCount();
    return 0;
}
