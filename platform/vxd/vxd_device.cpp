#include "platform/vxd/vxd_device.h"

#include <arpa/inet.h>

#include <atomic>
#include <cstring>
#include <vector>

#include "include/capture/capture_block.h"
#include "include/capture/little_endian.h"
#include "include/capture/transport_status.h"
#include "platform/vxd/vxd_adapter.h"
#include "platform/vxd/vxd_handles.h"

namespace platform::vxd {

namespace {

std::mutex& MakerLock() {
    static std::mutex lock;
    return lock;
}
VxdAdapterMaker& Maker() {
    static VxdAdapterMaker maker;
    return maker;
}

std::uint32_t Word(std::span<const std::uint8_t> input, std::size_t index) {
    return ::capture::LoadLe32(input.data() + 4 * index);
}

bool Answer(std::span<std::uint8_t> output, std::uint32_t* returned, std::uint32_t value) {
    if (output.size() < 4) return false;
    ::capture::StoreLe32(output.data(), value);
    if (returned != nullptr) *returned = 4;
    return true;
}

// The ring's words are shared with the library without a lock: each side writes only its own.
std::atomic_ref<std::uint32_t> RingWord(std::span<std::uint8_t> ring, std::size_t offset) {
    return std::atomic_ref<std::uint32_t>(*reinterpret_cast<std::uint32_t*>(ring.data() + offset));
}

// The interface whose index the 4-digit instance names, among the machine's own.
std::optional<net::Interface> InterfaceOfInstance(const std::string& instance) {
    if (instance.size() != 4 || instance.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    const unsigned index = static_cast<unsigned>(std::stoul(instance));
    std::vector<net::Interface> interfaces;
    if (net::MachineInterfaces(&interfaces) != 0) return std::nullopt;
    for (const net::Interface& iface : interfaces) {
        if (iface.index == index) return iface;
    }
    return std::nullopt;
}

}  // namespace

ScopedVxdAdapters::ScopedVxdAdapters(VxdAdapterMaker maker) {
    std::lock_guard hold(MakerLock());
    Maker() = std::move(maker);
}

ScopedVxdAdapters::~ScopedVxdAdapters() {
    std::lock_guard hold(MakerLock());
    Maker() = nullptr;
}

std::unique_ptr<VxdDevice> OpenVxd(std::string_view name) {
    if (name != kVxdDeviceName) return nullptr;
    return std::make_unique<VxdDevice>();
}

VxdDevice::VxdDevice() = default;

VxdDevice::~VxdDevice() {
    {
        std::lock_guard hold(adapters_lock_);
        for (auto& [handle, adapter] : adapters_) adapter->Close();
        adapters_.clear();
    }
    StopSender();
}

bool VxdDevice::Control(std::uint32_t code, std::span<const std::uint8_t> input, std::span<std::uint8_t> output,
                        std::uint32_t* returned) {
    if (returned != nullptr) *returned = 0;
    switch (code) {
        case VXD_SET_SEND_RING: return SetSendRing(input, output, returned);
        case VXD_SET_RECEIVE_AREA: return SetReceiveArea(input, output, returned);
        case VXD_OPEN_ADAPTER: return OpenAdapter(input);
        case VXD_CLOSE_ADAPTER: return CloseAdapter(input);
        case VXD_SEND: {
            std::lock_guard hold(ring_lock_);
            if (ring_.empty()) return false;
            send_asked_ = true;
            ring_changed_.notify_all();
            return true;
        }
        case VXD_READ: return Read(input, output, returned);
        case VXD_STOP: StopSender(); return true;
        case VXD_DEBUG: return input.size() >= 8;
        case VXD_SET_EVENT: {
            if (input.size() < 4) return false;
            runtime::Event* event = FindEvent(Word(input, 0));
            if (event == nullptr) return false;
            std::lock_guard hold(event_lock_);
            event_ = event;
            return true;
        }
        case VXD_RELEASE_EVENT: {
            std::lock_guard hold(event_lock_);
            event_ = nullptr;
            return true;
        }
        default: return false;
    }
}

bool VxdDevice::SetSendRing(std::span<const std::uint8_t> input, std::span<std::uint8_t> output,
                            std::uint32_t* returned) {
    if (input.size() < 12) return false;
    if (Word(input, 0) == 0) {
        StopSender();
        std::lock_guard hold(ring_lock_);
        ring_ = {};
        return Answer(output, returned, 1);
    }
    const std::span<std::uint8_t> ring = FindArea(Word(input, 1));
    if (ring.size() < kSendRingSize || Word(input, 2) != kSendRingSize ||
        reinterpret_cast<std::uintptr_t>(ring.data()) % 4 != 0) {
        return Answer(output, returned, 0);
    }
    StopSender();
    {
        std::lock_guard hold(ring_lock_);
        ring_ = ring.first(kSendRingSize);
    }
    StartSender();
    return Answer(output, returned, 1);
}

bool VxdDevice::SetReceiveArea(std::span<const std::uint8_t> input, std::span<std::uint8_t> output,
                               std::uint32_t* returned) {
    if (input.size() < 12) return false;
    if (Word(input, 0) == 0) {
        store_.Detach();
        return Answer(output, returned, 1);
    }
    const std::span<std::uint8_t> area = FindArea(Word(input, 1));
    if (area.size() < kReceiveAreaSize || Word(input, 2) != kReceiveAreaSize) return Answer(output, returned, 0);
    store_.Attach(area.first(kReceiveAreaSize));
    return Answer(output, returned, 1);
}

bool VxdDevice::OpenAdapter(std::span<const std::uint8_t> input) {
    if (input.size() < 4) return false;
    const std::span<std::uint8_t> record = FindArea(Word(input, 0));
    if (record.size() < kAdapterRecordSize) return false;

    VxdAdapterChoice choice;
    const char* name = reinterpret_cast<const char*>(record.data() + kRecordNameOffset);
    choice.instance.assign(name, strnlen(name, kMaxAdapterNameLength));
    const std::uint32_t mode = ::capture::LoadLe32(record.data() + kRecordModeOffset);
    choice.offline = capture::ReadOfflineAdapterSettings();
    if (!choice.offline) choice.iface = InterfaceOfInstance(choice.instance);

    std::lock_guard hold(adapters_lock_);
    const std::uint32_t handle = next_adapter_++;
    std::uint32_t status = ::capture::TRANSPORT_NO_SUCH_ADAPTER;
    if (choice.offline || choice.iface) {
        VxdAdapterMaker maker;
        {
            std::lock_guard maker_hold(MakerLock());
            maker = Maker();
        }
        auto adapter = std::make_unique<VxdAdapter>(*this, mode);
        status = adapter->Open(choice, maker ? maker(choice) : MakeCaptureAdapter(choice));
        if (status == ::capture::TRANSPORT_OK) adapters_.emplace(handle, std::move(adapter));
    }
    // The context and the handle are one number here: the adapter's key among the open ones.
    ::capture::StoreLe32(record.data() + kRecordContextOffset, handle);
    ::capture::StoreLe32(record.data() + kRecordStatusOffset, status);
    ::capture::StoreLe32(record.data() + kRecordHandleOffset, handle);
    return true;
}

bool VxdDevice::CloseAdapter(std::span<const std::uint8_t> input) {
    if (input.size() < 4) return false;
    std::unique_ptr<VxdAdapter> adapter;
    {
        std::lock_guard hold(adapters_lock_);
        const auto found = adapters_.find(Word(input, 0));
        if (found == adapters_.end()) return true;
        adapter = std::move(found->second);
        adapters_.erase(found);
    }
    adapter->Close();
    return true;
}

bool VxdDevice::Read(std::span<const std::uint8_t> input, std::span<std::uint8_t> output, std::uint32_t* returned) {
    if (input.size() < kReadInputSize) return false;
    // The store holds the frames of the device's adapters; a session has one.
    const std::size_t size = std::min<std::size_t>(Word(input, 1), output.size());
    if (size < ::capture::kEmptyBlockSize) return false;
    const std::size_t bytes = store_.TakeBlock(output.first(size));
    if (returned != nullptr) *returned = static_cast<std::uint32_t>(bytes);
    return true;
}

void VxdDevice::SignalFramesArrived() {
    std::lock_guard hold(event_lock_);
    if (event_ != nullptr) event_->Set();
}

void VxdDevice::StartSender() {
    std::lock_guard hold(ring_lock_);
    sender_stop_ = false;
    send_asked_ = true;  // entries queued before the ring was (re)registered
    sender_ = std::thread([this] { SendEntries(); });
}

void VxdDevice::StopSender() {
    {
        std::lock_guard hold(ring_lock_);
        sender_stop_ = true;
        ring_changed_.notify_all();
    }
    if (sender_.joinable()) sender_.join();
}

void VxdDevice::SendEntries() {
    std::unique_lock hold(ring_lock_);
    for (;;) {
        ring_changed_.wait(hold, [&] { return send_asked_ || sender_stop_; });
        if (sender_stop_) return;
        send_asked_ = false;
        const std::span<std::uint8_t> ring = ring_;
        hold.unlock();

        std::uint32_t tail = RingWord(ring, kRingTailOffset).load(std::memory_order_acquire);
        for (;;) {
            const std::uint32_t head = RingWord(ring, kRingHeadOffset).load(std::memory_order_acquire);
            if (tail == head) break;
            if (tail + kEntryWordSize > kRingCapacity || tail % 4 != 0) break;  // not a ring the library wrote
            std::atomic_ref<std::uint32_t> word = RingWord(ring, kRingHeaderSize + tail);
            const std::uint32_t value = word.load(std::memory_order_acquire);
            if (value == kEntryWrap) {
                tail = 0;
                RingWord(ring, kRingTailOffset).store(tail, std::memory_order_release);
                continue;
            }
            if ((value & kEntryReady) == 0) break;
            const std::uint32_t length = value & kEntryLengthMask;
            if (length < kSendEntryHeadSize || tail + kEntryWordSize + length > kRingCapacity) break;
            const std::uint8_t* data = ring.data() + kRingHeaderSize + tail + kEntryWordSize;
            const std::uint32_t frame_length = ::capture::LoadLe32(data);
            const std::uint32_t context = ::capture::LoadLe32(data + 4);
            if ((value & kEntryDone) == 0 && frame_length <= length - kSendEntryHeadSize) {
                std::lock_guard adapters(adapters_lock_);
                const auto found = adapters_.find(context);
                if (found != adapters_.end()) {
                    found->second->Send(std::span<const std::uint8_t>(data + kSendEntryHeadSize, frame_length));
                }
            }
            word.fetch_or(kEntryDone, std::memory_order_release);
            tail += kEntryWordSize + length;
            RingWord(ring, kRingTailOffset).store(tail, std::memory_order_release);
        }
        hold.lock();
    }
}

}  // namespace platform::vxd
