#pragma once
// The capture VxD `vtlsrv` that the Windows 95 transport library drives, standing in the calling
// process over the capture layer. It answers the control codes of vxd_interface.h as the library
// expects: it opens the adapter an `AdapterRecord` names (the interface of that index, or the
// offline adapter the driver host's registry values choose), keeps each received frame as a
// `CaptureRecord` in the library's receive area (whole frames in mode 2, else what the capture
// driver's filter keeps), hands them out as blocks on `VXD_READ`, signals the library's event when
// frames arrive, and sends the ready entries of the library's send ring on a thread of its own,
// marking each done. Live adapters need the capture rights of the driver host (CAP_NET_RAW).
//
//   auto vxd = OpenVxd(kVxdDeviceName);
//   vxd->Control(VXD_SET_SEND_RING, words{1, ring_handle, 4096}, accepted);
//
// Control may come from several threads at once (reads and writes of the library do).

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>

#include "platform/capture/adapter.h"
#include "platform/capture/offline_settings.h"
#include "platform/net/interfaces.h"
#include "platform/runtime/event.h"
#include "platform/vxd/receive_store.h"
#include "platform/vxd/vxd_interface.h"

namespace platform::vxd {

class VxdAdapter;

class VxdDevice {
public:
    VxdDevice();
    // Closes every adapter and ends the sender, as the system does when the handle goes.
    ~VxdDevice();
    VxdDevice(const VxdDevice&) = delete;
    VxdDevice& operator=(const VxdDevice&) = delete;

    // The device control call: true when the code was carried out. `output` may be the same
    // bytes as `input` (VXD_READ); `returned` gets the bytes written to it.
    bool Control(std::uint32_t code, std::span<const std::uint8_t> input, std::span<std::uint8_t> output,
                 std::uint32_t* returned = nullptr);

private:
    bool SetSendRing(std::span<const std::uint8_t> input, std::span<std::uint8_t> output, std::uint32_t* returned);
    bool SetReceiveArea(std::span<const std::uint8_t> input, std::span<std::uint8_t> output, std::uint32_t* returned);
    bool OpenAdapter(std::span<const std::uint8_t> input);
    bool CloseAdapter(std::span<const std::uint8_t> input);
    bool Read(std::span<const std::uint8_t> input, std::span<std::uint8_t> output, std::uint32_t* returned);
    void StartSender();
    void StopSender();
    void SendEntries();
    void SignalFramesArrived();

    friend class VxdAdapter;

    ReceiveStore store_;

    // Open adapters by handle; the sender holds the lock while it sends through one.
    std::mutex adapters_lock_;
    std::map<std::uint32_t, std::unique_ptr<VxdAdapter>> adapters_;
    std::uint32_t next_adapter_ = 1;

    std::mutex event_lock_;
    runtime::Event* event_ = nullptr;

    std::mutex ring_lock_;
    std::condition_variable ring_changed_;
    std::span<std::uint8_t> ring_;
    bool send_asked_ = false;
    bool sender_stop_ = false;
    std::thread sender_;
};

// The device of that name ("\\.\vtlsrv", kVxdDeviceName), or null when there is none.
std::unique_ptr<VxdDevice> OpenVxd(std::string_view name);

// What an adapter open chose: the offline adapter when the registry configures one, else the
// interface the record's instance names.
struct VxdAdapterChoice {
    std::string instance;
    std::optional<net::Interface> iface;
    std::optional<capture::OfflineAdapterSettings> offline;
};

// Makes adapters through `maker` instead of the capture layer while it lives (tests).
using VxdAdapterMaker = std::function<std::unique_ptr<capture::Adapter>(const VxdAdapterChoice&)>;
class ScopedVxdAdapters {
public:
    explicit ScopedVxdAdapters(VxdAdapterMaker maker);
    ~ScopedVxdAdapters();
    ScopedVxdAdapters(const ScopedVxdAdapters&) = delete;
    ScopedVxdAdapters& operator=(const ScopedVxdAdapters&) = delete;
};

}  // namespace platform::vxd
