#include "platform/capture/pcap_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "include/capture/little_endian.h"
#include "platform/runtime/clock.h"

namespace platform::capture {

namespace {

std::array<std::uint8_t, kPcapFileHeaderSize> FileHeader(std::uint32_t link_type) {
    std::array<std::uint8_t, kPcapFileHeaderSize> header{};
    ::capture::StoreLe32(header.data() + 0, kPcapMagic);
    ::capture::StoreLe16(header.data() + 4, kPcapVersionMajor);
    ::capture::StoreLe16(header.data() + 6, kPcapVersionMinor);
    ::capture::StoreLe32(header.data() + 8, 0);
    ::capture::StoreLe32(header.data() + 12, 0);
    ::capture::StoreLe32(header.data() + 16, kPcapSnapshotLength);
    ::capture::StoreLe32(header.data() + 20, link_type);
    return header;
}

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

PcapWriter::PcapWriter(std::string path, std::uint32_t link_type)
    : path_(std::move(path)), link_type_(link_type) {}

PcapWriter::~PcapWriter() {
    if (fd_ >= 0) ::close(fd_);
}

int PcapWriter::OpenLocked() {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
    if (ec) return ec.value();
    const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0640);
    if (fd < 0) return errno;
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        const int error = errno;
        ::close(fd);
        return error;
    }
    const auto expected = FileHeader(link_type_);
    if (status.st_size == 0) {
        if (!WriteAll(fd, expected.data(), expected.size())) {
            const int error = errno;
            ::close(fd);
            return error;
        }
    } else {
        std::array<std::uint8_t, kPcapFileHeaderSize> found{};
        const ssize_t read = ::pread(fd, found.data(), found.size(), 0);
        // The snapshot length may differ (another writer's); magic, version and link type may not.
        if (read != static_cast<ssize_t>(found.size()) || std::memcmp(found.data(), expected.data(), 8) != 0 ||
            std::memcmp(found.data() + 20, expected.data() + 20, 4) != 0) {
            ::close(fd);
            return EINVAL;
        }
    }
    fd_ = fd;
    return 0;
}

int PcapWriter::Append(std::span<const std::uint8_t> frame) {
    if (frame.size() > kPcapSnapshotLength) return EMSGSIZE;
    const std::int64_t since_1970 = runtime::SystemTimeAsFileTime() - runtime::kFileTimeOf1970;
    const std::int64_t micros = since_1970 > 0 ? since_1970 / 10 : 0;
    std::vector<std::uint8_t> record(kPcapRecordHeaderSize + frame.size());
    ::capture::StoreLe32(record.data() + 0, static_cast<std::uint32_t>(micros / 1'000'000));
    ::capture::StoreLe32(record.data() + 4, static_cast<std::uint32_t>(micros % 1'000'000));
    ::capture::StoreLe32(record.data() + 8, static_cast<std::uint32_t>(frame.size()));
    ::capture::StoreLe32(record.data() + 12, static_cast<std::uint32_t>(frame.size()));
    if (!frame.empty()) std::memcpy(record.data() + kPcapRecordHeaderSize, frame.data(), frame.size());

    std::lock_guard guard(lock_);
    if (fd_ < 0) {
        const int error = OpenLocked();
        if (error != 0) return error;
    }
    // One write per record: readers of the file never see a record without its frame unless the
    // disk fills up.
    if (!WriteAll(fd_, record.data(), record.size())) return errno != 0 ? errno : EIO;
    return 0;
}

}  // namespace platform::capture
