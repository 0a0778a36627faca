#pragma once
// The capture driver's start-up and unload: `DriverEntry` reads the settings, selects the adapter
// (or takes the offline adapter's pcap file, walking no interface), registers with the capture
// layer, creates the device socket, opens the adapter in promiscuous mode and allocates the data
// path's pools; a failing step logs its event with the adapters walked and undoes the steps done.
// `DriverUnload` undoes everything: the device socket goes first, so that the handle's pending
// reads complete and its reader sees the end.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "drivers/nt/adapter_binding.h"
#include "drivers/nt/adapter_selection.h"
#include "drivers/nt/driver_events.h"
#include "drivers/nt/driver_settings.h"
#include "platform/capture/adapter.h"
#include "platform/capture/device_server.h"
#include "platform/capture/offline_settings.h"

namespace driver {

inline constexpr NtStatus kStatusSuccess = 0;

// What the start-up chose to bind: an interface, or a pcap file.
struct AdapterChoice {
    std::optional<SelectedAdapter> interface;
    std::optional<platform::capture::OfflineAdapterSettings> offline;
};

// Ways for tests to stand in for the capture layer's adapters and to fail a step on purpose.
struct DriverHooks {
    // Makes the adapter for the choice; the capture layer's live or offline adapter when empty.
    std::function<std::unique_ptr<platform::capture::Adapter>(const AdapterChoice&)> make_adapter;
    // Asked before each step from the capture handle on with the step's event code (108 to 116);
    // true fails the step. The interface walk's steps fail through the net layer's and the
    // address details' own stand-ins.
    std::function<bool(std::uint32_t code)> fail_step;
};

class CaptureDriver {
public:
    explicit CaptureDriver(DriverHooks hooks = {});
    ~CaptureDriver();
    CaptureDriver(const CaptureDriver&) = delete;
    CaptureDriver& operator=(const CaptureDriver&) = delete;

    // Success, or the status of the last logged event, or kStatusNoAdapter when the start-up failed
    // before logging any.
    NtStatus DriverEntry();
    // Idempotent; also run by the destructor.
    void DriverUnload();

    const DriverEventLog& events() const { return events_; }
    const DriverSettings& settings() const { return settings_; }
    const AdapterChoice& choice() const { return choice_; }
    // What the adapter said of its failing step, for the host's own log.
    const std::string& failure_text() const { return failure_text_; }
    // Only between a successful DriverEntry and DriverUnload.
    platform::capture::Adapter* adapter() { return adapter_.get(); }
    AdapterBinding* binding() { return binding_.get(); }

private:
    bool Fails(std::uint32_t code) const { return hooks_.fail_step && hooks_.fail_step(code); }
    NtStatus Fail(std::uint32_t code);
    bool ChooseAdapter();
    std::unique_ptr<platform::capture::Adapter> MakeAdapter() const;
    std::uint32_t OpenFailureEvent(platform::capture::AdapterFailure failure) const;
    void Undo();

    DriverHooks hooks_;
    DriverSettings settings_;
    AdapterPreference preference_;
    AdapterChoice choice_;
    DriverEventLog events_;
    std::string failure_text_;
    std::unique_ptr<platform::capture::Adapter> adapter_;
    platform::capture::DeviceServer device_;
    bool device_created_ = false;
    std::unique_ptr<AdapterBinding> binding_;
};

}  // namespace driver
