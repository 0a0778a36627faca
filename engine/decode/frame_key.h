#pragma once
// Steps 7 to 9 of DecodePacket: the connection key of a parsed frame (before NormalizeKey), its
// service value and its direction.

#include "engine/decode/frame_facts.h"

namespace engine {

// Fills facts.key, facts.service_value and facts.toward_server from facts.frame; for IP frames
// facts.src_local and facts.dst_local must be set (they pick the service port of two ports
// that are both well known or both not).
void StartKey(FrameFacts& facts);

}  // namespace engine
