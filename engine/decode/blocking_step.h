#pragma once
// Step 17 of DecodePacket: what is done with a frame of a connection a rule blocks. A web request
// is answered with the block page; an HTTP connection whose request line has not come yet waits
// for it; anything else gets the forged frames of the blocking actions, and the user a notice at
// most once per BlockMessageInterval. Every block that was carried out is counted in the block
// counter entry of the two ends.

#include "engine/decode/decode_packet.h"
#include "engine/decode/frame_facts.h"

namespace engine {

void BlockingStep(const DecoderContext& context, FrameFacts& facts);

}  // namespace engine
