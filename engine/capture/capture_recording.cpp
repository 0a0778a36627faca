#include "engine/capture/capture_recording.h"

#include <algorithm>
#include <array>
#include <vector>

#include "engine/capture/capture_messages.h"
#include "engine/capture/playback_script.h"
#include "engine/core/engine_log.h"
#include "engine/core/engine_settings.h"
#include "engine/core/host_reports.h"
#include "engine/core/time_now.h"
#include "engine/net/subnet_table.h"
#include "include/capture/recording_format.h"

namespace engine {
namespace fs = platform::fs;

namespace {

std::vector<uint8_t> CurrentHeader() {
    std::array<Subnet, capture::kMaxRecordedSubnets> subnets{};
    const size_t count = std::min<size_t>(LocalSubnets().Get(subnets.data(), subnets.size()), subnets.size());
    return capture::EncodeRecordingHeader(std::span<const Subnet>(subnets.data(), count));
}

}  // namespace

void CaptureRecording::Open(const std::string& script) {
    const RecordSettings settings = ReadRecordSettings(script);
    if (settings.DataFile.empty()) return;

    std::lock_guard<std::mutex> hold(lock_);
    file_.Close();
    reset_minutes_ = settings.Reset > 0 ? static_cast<uint32_t>(settings.Reset) : 0;
    next_restart_ = 0;
    const fs::Error error = file_.Open(settings.DataFile, fs::Access::kReadWrite, fs::Share::kNone,
                                       fs::Disposition::kCreateAlways);
    if (!fs::Succeeded(error)) {
        LogSystemError(kCaptureUnit, __LINE__, fs::ErrorCode(error));
        ReportError(kMsgPacketDumpFileError, NotifyWarning);
        return;
    }
    if (!WriteHeaderLocked()) {
        file_.Close();
        ReportError(kMsgPacketDumpFileError, NotifyWarning);
    }
}

bool CaptureRecording::WriteHeaderLocked() {
    const std::vector<uint8_t> header = CurrentHeader();
    size_t done = 0;
    fs::Error error = file_.WriteAt(0, header.data(), header.size(), &done);
    if (fs::Succeeded(error)) error = file_.Truncate(header.size());
    if (!fs::Succeeded(error)) {
        LogSystemError(kCaptureUnit, __LINE__, fs::ErrorCode(error));
        end_ = done;
        return false;
    }
    end_ = header.size();
    return true;
}

void CaptureRecording::WriteBlock(std::span<const std::uint8_t> block) {
    std::lock_guard<std::mutex> hold(lock_);
    if (!file_.IsOpen()) return;

    const DBTime now = GetTimeNow();
    if (reset_minutes_ != 0) {
        if (next_restart_ == 0) {
            next_restart_ = now + reset_minutes_ * 60;
        } else if (now >= next_restart_) {
            WriteHeaderLocked();
            next_restart_ = now + reset_minutes_ * 60;
        }
    }

    // Head and block in one write, so a crash of the process leaves no head without its block
    // behind it.
    const auto head = capture::EncodeBlockItemHead(static_cast<uint32_t>(block.size()), now);
    item_.assign(head.begin(), head.end());
    item_.insert(item_.end(), block.begin(), block.end());
    size_t done = 0;
    const fs::Error error = file_.WriteAt(end_, item_.data(), item_.size(), &done);
    end_ += done;
    if (!fs::Succeeded(error)) LogSystemError(kCaptureUnit, __LINE__, fs::ErrorCode(error));
}

void CaptureRecording::Sync() {
    std::lock_guard<std::mutex> hold(lock_);
    if (!file_.IsOpen()) return;
    const fs::Error error = file_.Flush();
    if (!fs::Succeeded(error)) LogSystemError(kCaptureUnit, __LINE__, fs::ErrorCode(error));
}

bool CaptureRecording::IsOpen() const {
    std::lock_guard<std::mutex> hold(lock_);
    return file_.IsOpen();
}

void CaptureRecording::Close() {
    Sync();
    std::lock_guard<std::mutex> hold(lock_);
    file_.Close();
}

namespace {

std::mutex g_once_lock;
bool g_opened = false;

}  // namespace

CaptureRecording& TheCaptureRecording() {
    // Never destroyed: analysis threads abandoned at a shutdown may still write to it.
    static CaptureRecording* recording = new CaptureRecording;
    return *recording;
}

void OpenCaptureRecordingOnce() {
    std::lock_guard<std::mutex> hold(g_once_lock);
    if (g_opened) return;
    g_opened = true;
    const std::string& script = Settings().PlaybackScript;
    if (!script.empty()) TheCaptureRecording().Open(script);
}

void ForgetCaptureRecording() {
    std::lock_guard<std::mutex> hold(g_once_lock);
    g_opened = false;
    TheCaptureRecording().Close();
}

}  // namespace engine
