#include "engine/actions/policy_message.h"

#include <algorithm>
#include <atomic>

#include "engine/actions/captured_packet.h"
#include "engine/actions/policy_message_frame.h"
#include "engine/core/engine_settings.h"
#include "engine/core/host_reports.h"
#include "engine/net/local_addresses.h"
#include "platform/net/interfaces.h"
#include "platform/profile/profile.h"

namespace engine {
namespace {

std::atomic<std::uint32_t> policy_server{0};

bool IsBroadcast(const capture::HardwareAddress& address) {
    return std::all_of(address.begin(), address.end(), [](std::uint8_t b) { return b == 0xFF; });
}

// The first announcement names the server for this run and, through the settings file, for
// later runs; of two threads hearing announcements at once only one wins.
void LearnPolicyServer(std::uint32_t source) {
    std::uint32_t none = 0;
    if (!policy_server.compare_exchange_strong(none, source)) return;
    platform::profile::Profile(Settings().SettingsFile)
        .WriteString("VTLDATA", "PolicyServerAddress", platform::net::FormatIpv4(source));
}

}  // namespace

void LoadPolicyServerAddress() {
    std::uint32_t address = 0;
    if (!platform::net::ParseIpv4(Settings().PolicyServerAddress, &address)) address = 0;
    policy_server.store(address);
}

std::uint32_t PolicyServerAddress() { return policy_server.load(); }

bool PolicyMessage(const capture::HardwareAddress& destination, std::span<const std::uint8_t> ip,
                   std::span<const std::uint8_t> payload) {
    if (!IsPolicyMessage(payload)) return false;
    const auto packet = CapturedIpPacket::Parse(ip);
    if (!packet) return false;
    if (IsOwnAddress(packet->Source())) return true;
    const auto type = CheckedPolicyMessageType(payload);
    if (!type) return false;

    const bool addressed = IsOwnAddress(packet->Destination()) || IsBroadcast(destination);
    if (*type == kPolicyAnnouncement && PolicyServerAddress() == 0 && Settings().LearnPolicyServer != 0) {
        LearnPolicyServer(packet->Source());
    }
    const std::uint32_t server = PolicyServerAddress();
    if (addressed && server != 0 && packet->Source() == server) {
        // A fatal report sets the stop event before the host hears of it.
        if (*type == kPolicyAnnouncement || *type == kPolicyManagementRequest) {
            ReportError(kMsgPolicyNotManageable, NotifyFatal);
        } else if (*type == kPolicyShutdown) {
            ReportError(kMsgPolicyShutdown, NotifyFatal);
        }
    }
    return true;
}

}  // namespace engine
