#pragma once
// The settings DecodePacket goes by, taken from the engine's settings when an analysis thread
// starts (they are read once at load) so that the hot path reads plain fields.

#include <cstdint>

#include "engine/decode/parsed_frame.h"

namespace engine {

struct DecoderSettings {
    FrameSettings frame;                 // medium, HttpOnly, IPX, AT
    bool block_only_mode = false;        // [VTLDATA] BlockOnlyMode: no minute messages, no sessions
    bool include_intranet = true;        // registry IncludeIntranet reading 0 makes this false
    bool send_http_block_message = true; // registry SendHttpBlockMessage
    bool log_blocking = false;           // [VTLDATA] LogBlocking
    uint32_t block_message_interval = 120;  // [VTLDATA] BlockMessageInterval, seconds
    // [Name Discovery]
    bool dhcp = true;
    bool netbios_machine = true;
    bool netbios_user = true;
    bool sap = true;
    bool appletalk_names = true;
};

// The settings the engine read at load.
DecoderSettings DecoderSettingsFromEngine();

}  // namespace engine
