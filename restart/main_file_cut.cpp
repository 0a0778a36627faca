#include "restart/main_file_cut.h"

#include <optional>
#include <string_view>

#include "dblib/database_version.h"
#include "platform/fs/file.h"

namespace restart {
namespace {

namespace fs = platform::fs;

// The sub-version the file's header names, when it has one.
std::optional<uint32_t> HeaderSubVersion(const fs::File& file) {
    char text[16] = {};
    size_t done = 0;
    if (!fs::Succeeded(file.ReadAt(0, text, sizeof text, &done))) return std::nullopt;
    return dblib::MainHeaderSubVersion(std::string_view(text, done));
}

bool CutOpenFile(fs::File& file, uint64_t size) {
    uint64_t current = 0;
    if (!fs::Succeeded(file.Size(&current))) return false;
    if (current <= size) return true;
    return fs::Succeeded(file.Truncate(size));
}

}  // namespace

bool CutMainFile(std::string_view path, uint32_t fallback_sub_version) {
    fs::File file;
    if (!fs::Succeeded(file.Open(path, fs::Access::kReadWrite, fs::Share::kNone,
                                 fs::Disposition::kOpenExisting))) {
        return false;
    }
    return CutOpenFile(file, dblib::MainRecordSize(HeaderSubVersion(file).value_or(fallback_sub_version)));
}

bool CutFile(std::string_view path, uint64_t size) {
    fs::File file;
    if (!fs::Succeeded(file.Open(path, fs::Access::kReadWrite, fs::Share::kNone,
                                 fs::Disposition::kOpenExisting))) {
        return false;
    }
    return CutOpenFile(file, size);
}

}  // namespace restart
