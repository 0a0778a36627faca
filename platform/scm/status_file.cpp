#include "platform/scm/status_file.h"

#include <cstring>
#include <string>

#include "platform/fs/file_system.h"
#include "platform/fs/locked_update.h"
#include "platform/scm/service_endpoints.h"

namespace platform::scm {
namespace {

std::string Encode(const StatusFileRecord& record) {
    const auto status = WriteServiceStatus(record.status);
    std::string out(reinterpret_cast<const char*>(status.data()), status.size());
    const auto pid = static_cast<std::uint32_t>(record.pid);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(pid >> (8 * i)));
    static_assert(kServiceStatusSize + 4 == kStatusFileSize);
    return out;
}

bool Decode(const std::string& bytes, StatusFileRecord* record) {
    if (bytes.size() != kStatusFileSize) return false;
    const auto* b = reinterpret_cast<const std::uint8_t*>(bytes.data());
    record->status = ReadServiceStatus(b);
    record->pid = static_cast<pid_t>(static_cast<std::uint32_t>(b[28]) | b[29] << 8 |
                                     b[30] << 16 | static_cast<std::uint32_t>(b[31]) << 24);
    return true;
}

}  // namespace

fs::Error WriteStatusFile(std::string_view name, const StatusFileRecord& record) {
    return fs::UpdateFileLocked(StatusFilePath(name), [&](std::string& contents, bool) {
        contents = Encode(record);
        return fs::Error::kSuccess;
    });
}

fs::Error SetStatusFilePid(std::string_view name, pid_t pid) {
    return fs::UpdateFileLocked(StatusFilePath(name), [&](std::string& contents, bool) {
        StatusFileRecord record;
        if (!Decode(contents, &record)) return fs::Error::kBadDatabase;
        if (record.pid == 0) {
            record.pid = pid;
            contents = Encode(record);
        }
        return fs::Error::kSuccess;
    });
}

fs::Error ReadStatusFile(std::string_view name, StatusFileRecord* record) {
    std::string bytes;
    const fs::Error e = fs::ReadWholeFile(StatusFilePath(name), &bytes);
    if (e != fs::Error::kSuccess) return e;
    return Decode(bytes, record) ? fs::Error::kSuccess : fs::Error::kBadDatabase;
}

}  // namespace platform::scm
