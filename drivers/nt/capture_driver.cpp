#include "drivers/nt/capture_driver.h"

#include <new>

#include "include/capture/device_protocol.h"
#include "platform/capture/live_adapter.h"
#include "platform/capture/offline_adapter.h"

namespace driver {

CaptureDriver::CaptureDriver(DriverHooks hooks) : hooks_(std::move(hooks)) {}

CaptureDriver::~CaptureDriver() { DriverUnload(); }

NtStatus CaptureDriver::Fail(std::uint32_t code) {
    events_.LogDriverEvent(code);
    Undo();
    return events_.load_status();
}

NtStatus CaptureDriver::DriverEntry() {
    events_.ClearAdapters();
    settings_ = ReadDriverSettings();
    preference_ = ReadAdapterPreference();
    events_.SetConfigured(!preference_.adapter_name.empty() ? preference_.adapter_name : preference_.adapter_ip);

    if (!ChooseAdapter()) {
        // The walk's own events (102, 105) set the load status; a walk that found nothing to bind
        // logged none, and the start-up still fails.
        return events_.load_status() != 0 ? events_.load_status() : kStatusNoAdapter;
    }

    // Registration with the capture layer: the adapter's capture handle.
    adapter_ = MakeAdapter();
    if (Fails(kEventRegisterProtocol) || adapter_ == nullptr ||
        adapter_->Create() != platform::capture::AdapterFailure::kNone) {
        if (adapter_ != nullptr) failure_text_ = adapter_->FailureText();
        return Fail(kEventRegisterProtocol);
    }

    if (Fails(kEventCreateDevice) || device_.Create(capture::DeviceSocketPath().string()) != 0) {
        return Fail(kEventCreateDevice);
    }
    device_created_ = true;

    for (const std::uint32_t code : {kEventOpenAdapter, kEventFrameSize, kEventPromiscuous}) {
        if (Fails(code)) return Fail(code);
    }
    const platform::capture::AdapterFailure opened = adapter_->Open(settings_.medium);
    if (opened != platform::capture::AdapterFailure::kNone) {
        failure_text_ = adapter_->FailureText();
        return Fail(OpenFailureEvent(opened));
    }

    // The pools: the data path allocates its packets, buffers and block areas in one go.
    for (const std::uint32_t code :
         {kEventPacketPool, kEventBufferPool, kEventPacket, kEventPacketMemory, kEventBufferDescriptor}) {
        if (Fails(code)) return Fail(code);
    }
    LocalNetwork local;
    if (choice_.interface) local = {choice_.interface->address & choice_.interface->mask, choice_.interface->mask};
    try {
        binding_ = std::make_unique<AdapterBinding>(settings_, local, *adapter_);
    } catch (const std::bad_alloc&) {
        return Fail(kEventPacketPool);
    }

    device_.Serve(*binding_);
    adapter_->Start(*binding_);
    return kStatusSuccess;
}

bool CaptureDriver::ChooseAdapter() {
    choice_ = {};
    choice_.offline = platform::capture::ReadOfflineAdapterSettings();
    // A pcap file is the adapter: no interface is walked.
    if (choice_.offline) return true;

    choice_.interface = ChooseInterface(preference_, events_);
    return choice_.interface.has_value();
}

std::unique_ptr<platform::capture::Adapter> CaptureDriver::MakeAdapter() const {
    if (hooks_.make_adapter) return hooks_.make_adapter(choice_);
    if (choice_.offline) {
        return std::make_unique<platform::capture::OfflineAdapter>(choice_.offline->pcap_file, choice_.offline->paced,
                                                                   platform::capture::SentFramesPath());
    }
    std::optional<capture::HardwareAddress> hardware;
    if (choice_.interface->iface.has_hardware_address) hardware = choice_.interface->iface.hardware_address;
    return std::make_unique<platform::capture::LiveAdapter>(choice_.interface->iface.name, hardware);
}

std::uint32_t CaptureDriver::OpenFailureEvent(platform::capture::AdapterFailure failure) const {
    switch (failure) {
        case platform::capture::AdapterFailure::kFrameSize: return kEventFrameSize;
        case platform::capture::AdapterFailure::kPromiscuous: return kEventPromiscuous;
        case platform::capture::AdapterFailure::kCreate: return kEventRegisterProtocol;
        case platform::capture::AdapterFailure::kOpen:
        case platform::capture::AdapterFailure::kNone: break;
    }
    return kEventOpenAdapter;
}

void CaptureDriver::Undo() {
    device_.Stop();
    device_created_ = false;
    if (adapter_ != nullptr) adapter_->Close();
    binding_.reset();
    adapter_.reset();
}

void CaptureDriver::DriverUnload() { Undo(); }

}  // namespace driver
