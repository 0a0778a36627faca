#include "restart/main_file_cut.h"

#include <cstring>

#include "dblib/database_version.h"
#include "platform/fs/file.h"

namespace restart {
namespace {

namespace fs = platform::fs;

constexpr char kMagicPrefix[] = "VTLRDBMF ver-";
constexpr size_t kMagicPrefixSize = sizeof(kMagicPrefix) - 1;

// The sub-version written after the magic text, when the file begins with it.
bool HeaderSubVersion(const fs::File& file, uint32_t* sub_version) {
    char text[16] = {};
    size_t done = 0;
    if (!fs::Succeeded(file.ReadAt(0, text, sizeof text, &done)) || done < kMagicPrefixSize + 1 ||
        std::memcmp(text, kMagicPrefix, kMagicPrefixSize) != 0) {
        return false;
    }
    uint32_t value = 0;
    size_t i = kMagicPrefixSize;
    for (; i < done && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10 + (text[i] - '0');
    if (i == kMagicPrefixSize) return false;
    *sub_version = value;
    return true;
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
    uint32_t sub_version = fallback_sub_version;
    HeaderSubVersion(file, &sub_version);
    return CutOpenFile(file, dblib::MainRecordSize(sub_version));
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
