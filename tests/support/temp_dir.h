#pragma once
// Temporary directories and a scoped current directory for tests.

#include <string>
#include <string_view>

namespace test_support {

// A new directory under the temporary directory, removed with its contents at the end of scope.
class TempDir {
public:
    explicit TempDir(std::string_view prefix = "vtl-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return path_; }
    // Path() joined with a relative name.
    std::string Join(std::string_view relative) const;
    // Writes a file below the directory (creating its parent directories) and returns its path.
    std::string WriteFile(std::string_view relative, std::string_view contents) const;

private:
    std::string path_;
};

// Changes the current directory for the scope, and back.
class ScopedCurrentDirectory {
public:
    explicit ScopedCurrentDirectory(const std::string& dir);
    ~ScopedCurrentDirectory();
    ScopedCurrentDirectory(const ScopedCurrentDirectory&) = delete;
    ScopedCurrentDirectory& operator=(const ScopedCurrentDirectory&) = delete;

private:
    std::string previous_;
};

// Reads a whole file; empty when it is missing.
std::string ReadFile(const std::string& path);

}  // namespace test_support
