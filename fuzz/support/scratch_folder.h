#pragma once
// A folder of the fuzzing process for the files its inputs become: made once, under $TMPDIR (or
// /tmp) with a name beginning with `prefix`, and removed with everything in it when the process
// exits, so that runs leave nothing behind in the shared temporary folder.

#include <cstdlib>
#include <filesystem>
#include <string>

#include <stdlib.h>

namespace fuzz_support {

namespace scratch_detail {

inline std::string& Made() {
    static std::string* folder = new std::string;  // read by the exit handler
    return *folder;
}

inline void RemoveMade() {
    if (Made().empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(Made(), ignored);
}

}  // namespace scratch_detail

// One folder per process: the first call's prefix names it.
inline const std::string& ScratchFolder(const char* prefix) {
    static const std::string& folder = [prefix]() -> const std::string& {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/" +
                              prefix + "XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        scratch_detail::Made() = pattern;
        std::atexit(scratch_detail::RemoveMade);
        return scratch_detail::Made();
    }();
    return folder;
}

}  // namespace fuzz_support
