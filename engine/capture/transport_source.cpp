#include "engine/capture/transport_source.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <shared_mutex>

#include "engine/capture/capture_messages.h"
#include "engine/core/engine_log.h"
#include "engine/core/host_reports.h"
#include "engine/net/local_addresses.h"
#include "include/capture/transport_status.h"
#include "platform/net/interfaces.h"
#include "platform/process/program_lookup.h"
#include "platform/process/shared_library.h"

namespace engine {

namespace {

// The loaded library and its calls. Reads and writes hold the lock shared while they run inside
// the library; the close takes it exclusively before it unloads, so no thread is left running
// library code that is gone.
struct TransportLibrary {
    platform::process::SharedLibrary library;
    OrbReadFunction read = nullptr;
    OrbWriteFunction write = nullptr;
    OrbDeinitFunction deinit = nullptr;
    std::shared_mutex in_use;
    std::atomic<bool> closed{false};

    std::uint32_t Read(std::span<std::uint8_t> buffer) {
        std::shared_lock hold(in_use);
        if (closed || read == nullptr) return 0;
        const std::int32_t bytes = read(buffer.data(), static_cast<std::int32_t>(buffer.size()));
        return bytes > 0 ? static_cast<std::uint32_t>(bytes) : 0;
    }

    bool Write(std::span<const std::uint8_t> frame) {
        std::shared_lock hold(in_use);
        if (closed || write == nullptr) return false;
        return write(frame.data(), static_cast<std::int32_t>(frame.size())) != 0;
    }

    void Close() {
        if (closed.exchange(true)) return;
        // OrbDeinit itself waits for a read in progress; the reads that come after find it closed.
        deinit();
        std::unique_lock hold(in_use);
        library.Close();
    }
};

// The address texts: a non-empty address is the local address, a non-empty mask the adapter's
// mask, and both together the network.
void TakeAddressTexts(const char* address_text, const char* mask_text) {
    std::uint32_t address = 0;
    std::uint32_t mask = 0;
    const bool have_address = address_text[0] != '\0' && platform::net::ParseIpv4(address_text, &address);
    const bool have_mask = mask_text[0] != '\0' && platform::net::ParseIpv4(mask_text, &mask);
    if (have_address) SetLocalAddress(address);
    if (have_address && have_mask) SetReportedTransportNetwork({address & mask, mask});
}

}  // namespace

bool OpenTransport(CaptureChannel& channel, const std::string& library_name) {
    auto transport = std::make_shared<TransportLibrary>();
    // Only the installation's copy: a library in the program directory (data) is never loaded.
    const std::string path = platform::process::FindBesideRunningProgram(library_name);
    OrbInitFunction init = nullptr;
    if (!path.empty() && transport->library.Open(path)) {
        init = transport->library.FindFunction<OrbInitFunction>("OrbInit");
        transport->deinit = transport->library.FindFunction<OrbDeinitFunction>("OrbDeinit");
        transport->read = transport->library.FindFunction<OrbReadFunction>("OrbRead");
        transport->write = transport->library.FindFunction<OrbWriteFunction>("OrbWrite");
    }
    if (init == nullptr || transport->deinit == nullptr) {
        ReportError(kMsgTransportLibraryMissing, NotifyError);
        transport->library.Close();
        return false;
    }

    char address[transport::kAddressTextSize] = {};
    char mask[transport::kAddressTextSize] = {};
    char* texts[2] = {address, mask};
    std::uint32_t status = 0;
    const bool opened = init(texts, &status) != 0;
    address[sizeof(address) - 1] = '\0';
    mask[sizeof(mask) - 1] = '\0';
    if (!opened) {
        if (const char* text = capture::TransportStatusEngineText(status)) {
            NotifyHost(FormatResourceMessage(kMsgTransportStatusError, 255, {text}), NotifyError);
        } else {
            ReportError(kMsgTransportUnknownError, NotifyError);
        }
    }
    TakeAddressTexts(address, mask);
    if (!opened) {
        transport->library.Close();
        return false;
    }

    channel.read = [transport](std::span<std::uint8_t> buffer) { return transport->Read(buffer); };
    channel.write = [transport](std::span<const std::uint8_t> frame) { return transport->Write(frame); };
    channel.close = [transport] { transport->Close(); };
    return true;
}

}  // namespace engine
