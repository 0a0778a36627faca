#pragma once
// Step 15 of DecodePacket: the frame goes, by its kind and service value, to the stream typing,
// the session tracking, the recognisers of news and SOCKS and the parsers of name traffic and of
// route-trace replies, each behind its setting.

#include "engine/decode/decode_packet.h"
#include "engine/decode/frame_facts.h"

namespace engine {

void DispatchFrame(const DecoderContext& context, FrameFacts& facts);

}  // namespace engine
