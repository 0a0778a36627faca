#include "drivers/win95/transport_session.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

#include "include/capture/capture_block.h"
#include "include/capture/little_endian.h"
#include "include/capture/transport_status.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/waitable.h"
#include "platform/vxd/vxd_handles.h"
#include "platform/vxd/vxd_interface.h"

namespace transport {

namespace vxd = platform::vxd;
namespace rt = platform::runtime;

namespace {

constexpr std::uint32_t kReadWaitMs = 1000;
// The VxD may still be sending the last entries when the session goes.
constexpr std::uint32_t kStopDelayMs = 100;

std::array<std::uint8_t, 12> Words(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    std::array<std::uint8_t, 12> out{};
    capture::StoreLe32(out.data(), a);
    capture::StoreLe32(out.data() + 4, b);
    capture::StoreLe32(out.data() + 8, c);
    return out;
}

// One timestamp for the whole block. A reader takes a record whose first u32 is 0 for the end
// mark, so a reading whose low word is 0 is moved on by one tick.
std::uint64_t BlockTimestamp() {
    std::uint64_t ticks = static_cast<std::uint64_t>(rt::PerformanceCounter());
    if ((ticks & 0xFFFFFFFFu) == 0) ++ticks;
    return ticks;
}

}  // namespace

struct TransportSession::AdapterRecord {
    std::array<std::uint8_t, vxd::kAdapterRecordSize> bytes{};
    std::uint32_t handle = 0;  // of the record, in the VxD's table

    std::uint32_t Word(std::size_t offset) const { return capture::LoadLe32(bytes.data() + offset); }
    void SetWord(std::size_t offset, std::uint32_t value) { capture::StoreLe32(bytes.data() + offset, value); }
};

TransportSession::TransportSession() = default;

TransportSession::~TransportSession() { TearDown(); }

std::shared_ptr<TransportSession> TransportSession::Open() {
    std::shared_ptr<TransportSession> session(new (std::nothrow) TransportSession);
    if (!session) return nullptr;
    session->area_.reset(new (std::nothrow) std::uint8_t[vxd::kReceiveAreaSize]);
    if (!session->area_) return nullptr;

    session->vxd_ = vxd::OpenVxd(vxd::kVxdDeviceName);
    if (!session->vxd_) return nullptr;
    session->event_handle_ = vxd::RegisterEvent(session->event_);
    if (session->event_handle_ == 0) {
        session->TearDown();
        return nullptr;
    }
    const auto event = Words(session->event_handle_, 0, 0);
    session->event_registered_ = session->Control(vxd::VXD_SET_EVENT, std::span(event).first(4));

    session->ring_handle_ = vxd::RegisterArea(session->ring_.Bytes());
    session->area_handle_ = vxd::RegisterArea({session->area_.get(), vxd::kReceiveAreaSize});
    session->ring_registered_ = session->ring_handle_ != 0 &&
                                session->Register(vxd::VXD_SET_SEND_RING, session->ring_handle_, vxd::kSendRingSize);
    session->area_registered_ = session->ring_registered_ && session->area_handle_ != 0 &&
                                session->Register(vxd::VXD_SET_RECEIVE_AREA, session->area_handle_, vxd::kReceiveAreaSize);
    if (!session->area_registered_) {
        session->TearDown();
        return nullptr;
    }
    return session;
}

bool TransportSession::Control(std::uint32_t code, std::span<const std::uint8_t> input, std::span<std::uint8_t> output) {
    return vxd_ && vxd_->Control(code, input, output);
}

bool TransportSession::Register(std::uint32_t code, std::uint32_t handle, std::uint32_t size) {
    const auto input = Words(1, handle, size);
    std::array<std::uint8_t, 4> accepted{};
    return Control(code, input, accepted) && capture::LoadLe32(accepted.data()) != 0;
}

void TransportSession::Release(std::uint32_t code, std::uint32_t handle, std::uint32_t size) {
    const auto input = Words(0, handle, size);
    std::array<std::uint8_t, 4> accepted{};
    Control(code, input, accepted);
}

void TransportSession::RelinkLocked() {
    for (std::size_t i = 0; i < adapters_.size(); ++i) {
        adapters_[i]->SetWord(vxd::kRecordNextOffset, i + 1 < adapters_.size() ? adapters_[i + 1]->handle : 0);
        adapters_[i]->SetWord(vxd::kRecordPreviousOffset, i > 0 ? adapters_[i - 1]->handle : 0);
    }
}

std::uint32_t TransportSession::OpenAdapter(const std::string& name, std::uint32_t mode) {
    std::lock_guard read(read_mutex_);
    std::lock_guard write(write_mutex_);
    std::unique_ptr<AdapterRecord> record(new (std::nothrow) AdapterRecord);
    if (!record) return capture::TRANSPORT_NO_RESOURCES;
    record->handle = vxd::RegisterArea(record->bytes);
    if (record->handle == 0) return capture::TRANSPORT_NO_RESOURCES;
    const std::size_t length = std::min(name.size(), vxd::kMaxAdapterNameLength);
    std::memcpy(record->bytes.data() + vxd::kRecordNameOffset, name.data(), length);
    record->SetWord(vxd::kRecordModeOffset, mode);
    record->SetWord(vxd::kRecordSelfOffset, record->handle);
    adapters_.push_back(std::move(record));
    RelinkLocked();

    AdapterRecord& opened = *adapters_.back();
    const auto input = Words(opened.handle, 0, 0);
    Control(vxd::VXD_OPEN_ADAPTER, std::span(input).first(4));
    std::uint32_t status = capture::TRANSPORT_OK;
    if (opened.Word(vxd::kRecordHandleOffset) == 0) {
        status = capture::TRANSPORT_NO_RESOURCES;
    } else if (opened.Word(vxd::kRecordStatusOffset) != 0) {
        status = opened.Word(vxd::kRecordStatusOffset);
    }
    if (status != capture::TRANSPORT_OK) CloseAdapterLocked(adapters_.size() - 1);
    return status;
}

bool TransportSession::HasAdapter() {
    std::lock_guard write(write_mutex_);
    return !adapters_.empty();
}

void TransportSession::CloseAdapterLocked(std::size_t index) {
    AdapterRecord& record = *adapters_[index];
    const std::uint32_t handle = record.Word(vxd::kRecordHandleOffset);
    if (handle != 0) {
        const auto input = Words(handle, 0, 0);
        Control(vxd::VXD_CLOSE_ADAPTER, std::span(input).first(4));
    }
    vxd::ReleaseArea(record.handle);
    adapters_.erase(adapters_.begin() + static_cast<std::ptrdiff_t>(index));
    RelinkLocked();
}

void TransportSession::CloseAdapter() {
    std::lock_guard read(read_mutex_);
    std::lock_guard write(write_mutex_);
    if (!adapters_.empty()) CloseAdapterLocked(0);
}

void TransportSession::TearDown() {
    std::lock_guard read(read_mutex_);
    std::lock_guard write(write_mutex_);
    while (!adapters_.empty()) CloseAdapterLocked(adapters_.size() - 1);
    if (vxd_) {
        rt::Sleep(kStopDelayMs);
        Control(vxd::VXD_STOP, {});
        if (ring_registered_) Release(vxd::VXD_SET_SEND_RING, ring_handle_, vxd::kSendRingSize);
        if (area_registered_) Release(vxd::VXD_SET_RECEIVE_AREA, area_handle_, vxd::kReceiveAreaSize);
        if (event_registered_) Control(vxd::VXD_RELEASE_EVENT, {});
        vxd_.reset();
    }
    ring_registered_ = area_registered_ = event_registered_ = false;
    if (event_handle_ != 0) vxd::ReleaseEvent(event_handle_);
    if (ring_handle_ != 0) vxd::ReleaseArea(ring_handle_);
    if (area_handle_ != 0) vxd::ReleaseArea(area_handle_);
    event_handle_ = ring_handle_ = area_handle_ = 0;
}

std::uint32_t TransportSession::ContextLocked() {
    return adapters_.empty() ? 0 : adapters_.front()->Word(vxd::kRecordContextOffset);
}

int TransportSession::Read(std::span<std::uint8_t> buffer) {
    if (buffer.size() < capture::kEmptyBlockSize) return 0;
    buffer = buffer.first(std::min<std::size_t>(buffer.size(), 0x7FFFFFFF));
    std::unique_lock read(read_mutex_);
    if (!vxd_) return 0;
    const std::uint32_t context = ContextLocked();
    auto read_block = [&] {
        capture::StoreLe32(buffer.data() + vxd::kReadContextOffset, context);
        capture::StoreLe32(buffer.data() + vxd::kReadSizeOffset, static_cast<std::uint32_t>(buffer.size()));
        if (!Control(vxd::VXD_READ, buffer, buffer)) {
            capture::StoreLe32(buffer.data(), 0);
            capture::StoreLe32(buffer.data() + 4, 0);
        }
        return capture::LoadLe32(buffer.data() + 4) != 0;
    };
    if (!read_block()) {
        const std::int64_t deadline = rt::CurrentClock()->Monotonic() + kReadWaitMs * rt::kTicksPerMillisecond;
        for (;;) {
            if (read_block() || rt::CurrentClock()->Monotonic() >= deadline) break;
            event_.Wait(1);
        }
    }
    // The VxD's first word says frames were lost: the sequence number skips one.
    if (capture::LoadLe32(buffer.data()) != 0) ++block_counter_;
    capture::StoreLe32(buffer.data(), block_counter_++);
    read.unlock();

    const std::uint64_t timestamp = BlockTimestamp();
    std::size_t offset = capture::kSequenceSize;
    while (offset + capture::kRecordHeadSize <= buffer.size() && capture::LoadLe32(buffer.data() + offset) != 0) {
        const std::size_t length = capture::LoadLe16(buffer.data() + offset + capture::kRecordLengthOffset);
        if (length < capture::kRecordHeadSize || offset + length > buffer.size()) break;
        capture::StoreLe64(buffer.data() + offset + capture::kRecordTimestampOffset, timestamp);
        offset += length;
    }
    return static_cast<int>(offset + capture::kEndMarkSize);
}

int TransportSession::Write(std::span<const std::uint8_t> frame) {
    // Such a frame never fits even an empty ring: waiting for room would never end.
    if (frame.size() > SendRing::kLargestFrame) return 0;
    std::lock_guard write(write_mutex_);
    if (!vxd_) return 0;
    const std::uint32_t context = ContextLocked();
    while (!ring_.Put(frame, context)) {
        if (ring_.Drained()) return 0;  // nothing left to send: the offsets will not move
        rt::Sleep(1);
    }
    Control(vxd::VXD_SEND, {});
    return 1;
}

bool TransportSession::Debug(std::uint32_t a, std::uint32_t b) {
    std::lock_guard write(write_mutex_);
    const auto input = Words(a, b, 0);
    return Control(vxd::VXD_DEBUG, std::span(input).first(8));
}

}  // namespace transport
