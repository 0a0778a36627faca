#pragma once
// A private folder standing in for the machine root's run/ folder, removed with its contents.

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace capture_fixtures {

class TempRunDir {
public:
    TempRunDir() {
        char name[] = "/tmp/vtl-capture-XXXXXX";
        if (::mkdtemp(name) != nullptr) path_ = name;
    }
    ~TempRunDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempRunDir(const TempRunDir&) = delete;
    TempRunDir& operator=(const TempRunDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace capture_fixtures
