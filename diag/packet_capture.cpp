#include "diag/packet_capture.h"

#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <system_error>

#include "diag/owner_file.h"
#include "include/capture/recording_format.h"
#include "platform/runtime/clock.h"

namespace diag {
namespace {

// Writes every byte of the pieces: 0, or the errno of the write that failed.
int WriteAll(int fd, iovec* pieces, int count) {
    while (count > 0) {
        const ssize_t n = ::writev(fd, pieces, count);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        auto left = static_cast<std::size_t>(n);
        while (count > 0 && left >= pieces->iov_len) {
            left -= pieces->iov_len;
            ++pieces;
            --count;
        }
        if (count > 0) {
            pieces->iov_base = static_cast<char*>(pieces->iov_base) + left;
            pieces->iov_len -= left;
        }
    }
    return 0;
}

void ReportSystemError(DiagReport& report, int error, int line) {
    report.ReportLine("System Error %d in %s line %d", error, kCaptureModuleName, line);
}

void CaptureLoop(int fd, CaptureDriverAccess& driver, DiagReport& report, const std::atomic<bool>& capturing,
                 const PacketCapture::Captured& captured) {
    std::vector<std::uint8_t> buffer(kReadBufferSize);
    while (capturing.load()) {
        const CaptureDriverAccess::ReadResult read = driver.Read(buffer);
        // A failed read would fail again at once: the capture ends with its one line.
        if (read.failed) return;
        if (read.bytes == 0) continue;
        const auto head = capture::EncodeBlockItemHead(
            read.bytes, static_cast<DBTime>(platform::runtime::SystemTimeAsUnixSeconds()));
        if (fd >= 0) {
            // The record goes to the system in one piece, so the file never ends inside a record
            // the thread thinks written, whatever ends the program after it.
            iovec pieces[2] = {{const_cast<std::uint8_t*>(head.data()), head.size()}, {buffer.data(), read.bytes}};
            if (const int error = WriteAll(fd, pieces, 2); error != 0) ReportSystemError(report, error, __LINE__);
        }
        if (captured) captured(read.bytes);
    }
}

}  // namespace

void CaptureThread(CaptureDriverAccess& driver, const std::vector<Subnet>& subnets, DiagReport& report,
                   const std::atomic<bool>& capturing, const PacketCapture::Captured& captured,
                   const std::string& name) {
    int error = 0;
    const int fd = CreateOwnerOnlyFile(name, &error);
    if (fd < 0) {
        // The capture goes on without a file: the driver is read all the same.
        ReportSystemError(report, error, __LINE__);
    } else {
        const std::vector<std::uint8_t> header = capture::EncodeRecordingHeader(subnets);
        iovec piece{const_cast<std::uint8_t*>(header.data()), header.size()};
        if (const int e = WriteAll(fd, &piece, 1); e != 0) ReportSystemError(report, e, __LINE__);
    }
    try {
        CaptureLoop(fd, driver, report, capturing, captured);
    } catch (const std::exception& failure) {
        report.ReportLine("Packet Reader error %.256s", failure.what());
    } catch (...) {
        report.Line("Packet Reader unknown error");
    }
    if (fd >= 0) ::close(fd);
}

PacketCapture::~PacketCapture() {
    capturing_.store(false);
    if (thread_.joinable()) thread_.join();
}

bool PacketCapture::Start(CaptureDriverAccess& driver, std::vector<Subnet> subnets, DiagReport& report,
                          Captured captured, int* error, std::string name) {
    if (thread_.joinable()) {
        if (error != nullptr) *error = EBUSY;
        return false;
    }
    capturing_.store(true);
    try {
        thread_ = std::thread([this, &driver, subnets = std::move(subnets), &report, captured = std::move(captured),
                               name = std::move(name)] {
            CaptureThread(driver, subnets, report, capturing_, captured, name);
        });
    } catch (const std::system_error& failure) {
        capturing_.store(false);
        if (error != nullptr) *error = failure.code().value();
        return false;
    }
    started_ = true;
    return true;
}

void PacketCapture::Stop() { capturing_.store(false); }

void PacketCapture::Close(CaptureDriverAccess& driver) {
    capturing_.store(false);
    if (!thread_.joinable()) return;
    driver.CancelRead();
    thread_.join();
}

}  // namespace diag
