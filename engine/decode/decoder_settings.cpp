#include "engine/decode/decoder_settings.h"

#include "engine/core/engine_settings.h"

namespace engine {

DecoderSettings DecoderSettingsFromEngine() {
    const EngineSettings& s = Settings();
    DecoderSettings d;
    switch (s.Medium) {
        case kMediumTokenRing: d.frame.medium = capture::Medium::TokenRing; break;
        case kMediumFddi: d.frame.medium = capture::Medium::Fddi; break;
        default: d.frame.medium = capture::Medium::Ethernet; break;
    }
    d.frame.http_only = s.HttpOnly != 0;
    d.frame.ipx = s.IPX != 0;
    d.frame.appletalk = s.AT != 0;
    d.block_only_mode = s.BlockOnlyMode != 0;
    d.include_intranet = s.IncludeIntranet;
    d.send_http_block_message = s.SendHttpBlockMessage != 0;
    d.log_blocking = s.LogBlocking != 0;
    d.block_message_interval = static_cast<uint32_t>(s.BlockMessageInterval);
    d.dhcp = s.NameDiscoveryDHCP != 0;
    d.netbios_machine = s.NameDiscoveryNetBIOSMachine != 0;
    d.netbios_user = s.NameDiscoveryNetBIOSUser != 0;
    d.sap = s.NameDiscoverySAP != 0;
    d.appletalk_names = s.NameDiscoveryAppleTalk != 0;
    return d;
}

}  // namespace engine
