#include "engine/capture/capture_source.h"

#include <mutex>

#include "engine/capture/capture_messages.h"
#include "engine/capture/capture_source_seam.h"
#include "engine/capture/local_address_setup.h"
#include "engine/core/engine_log.h"
#include "engine/core/engine_settings.h"
#include "engine/core/host_reports.h"
#include "platform/fs/error.h"
#include "platform/runtime/machine_family.h"

namespace engine {
namespace fs = platform::fs;

namespace {

// The system error logged when the device cannot be opened.
int DeviceOpenError(capture::DeviceStatus status, int system_error) {
    if (system_error != 0) return fs::ErrorCode(fs::ErrorFromErrno(system_error));
    if (status == capture::kStatusDeviceBusy) return fs::ErrorCode(fs::Error::kSharingViolation);
    return fs::ErrorCode(fs::Error::kGenFailure);
}

}  // namespace

bool CaptureSource::Open() {
    std::unique_lock<std::shared_mutex> hold(lock_);
    open_ = false;
    playback_ = false;
    device_ = false;
    if (channel_.close) channel_.close();  // a source left open by an earlier run (tests)
    channel_ = CaptureChannel{};

    bool runs = false;
    const std::string& script = Settings().PlaybackScript;
    if (!script.empty() && playback_file_.Open(script)) {
        channel_.read = [this](std::span<uint8_t> buffer) { return playback_file_.Read(buffer); };
        channel_.write = [](std::span<const uint8_t>) { return true; };
        channel_.close = [this] { playback_file_.Close(); };
        playback_ = true;
        runs = true;
    } else {
        WriteLog("Reading from driver");
        // Win32s, which the other platform also knew, is no machine family here.
        if (platform::runtime::IsWindows95Family()) {
            runs = CaptureSourceSeam().OpenTransport(channel_);
            if (!runs) channel_ = CaptureChannel{};
        } else {
            runs = OpenDeviceLocked();
        }
    }

    FindLocalAddresses();
    open_ = runs;
    return runs;
}

bool CaptureSource::OpenDeviceLocked() {
    int system_error = 0;
    const capture::DeviceStatus status = device_client_.Open(capture::DeviceSocketPath(), &system_error);
    if (status != capture::kStatusSuccess) {
        LogSystemError(kCaptureUnit, __LINE__, DeviceOpenError(status, system_error));
        ReportError(kMsgFailedToLoadDriver, NotifyError);
        return false;
    }
    // Each analysis thread reads its own buffer set; the device fills the next blocks while the
    // thread decodes the last.
    channel_.read = [this](std::span<uint8_t> buffer) -> uint32_t {
        const capture::IoResult result = device_client_.ReadBlock(buffer);
        return result.status == capture::kStatusSuccess ? result.bytes : 0;
    };
    channel_.write = [this](std::span<const uint8_t> frame) {
        const capture::IoResult result = device_client_.Write(frame);
        return result.status == capture::kStatusSuccess && result.bytes == frame.size();
    };
    channel_.close = [this] { device_client_.Close(); };
    device_ = true;
    return true;
}

void CaptureSource::Close() {
    open_ = false;
    // Shared: reads waiting in the device hold the lock too, and the close is what wakes them.
    std::shared_lock<std::shared_mutex> hold(lock_);
    if (channel_.close) channel_.close();
}

uint32_t CaptureSource::Read(std::span<uint8_t> buffer) {
    if (!IsOpen()) return 0;
    std::shared_lock<std::shared_mutex> hold(lock_);
    if (!IsOpen() || !channel_.read) return 0;
    return channel_.read(buffer);
}

bool CaptureSource::Write(std::span<const uint8_t> frame) {
    if (!IsOpen()) return false;
    std::shared_lock<std::shared_mutex> hold(lock_);
    if (!IsOpen() || !channel_.write) return false;
    return channel_.write(frame);
}

std::optional<capture::HardwareAddress> CaptureSource::AdapterAddress() {
    if (!IsOpen() || !IsDevice()) return std::nullopt;
    std::shared_lock<std::shared_mutex> hold(lock_);
    const capture::AdapterResult result = device_client_.QueryAdapter();
    if (result.status != capture::kStatusSuccess) return std::nullopt;
    return result.address;
}

CaptureSource& TheCaptureSource() {
    // Never destroyed: analysis threads abandoned at a shutdown may still call it.
    static CaptureSource* source = new CaptureSource;
    return *source;
}

}  // namespace engine
