#pragma once
// Step 15 of DecodePacket: the frame goes, by its kind and service value, to the stream typing,
// the session tracking, the recognisers of news and SOCKS and the parsers of name traffic and of
// route-trace replies, each behind its setting. It comes in two parts: what works on the frame's
// entry runs under the decoder's lock of the frame (facts.locked), what looks identities up or
// takes locks ordered before a table lock runs after it. Inside the connection table's lock the
// session tracking takes the URL-session table's and the stream table's, always in that order (an
// evicted session marks its stream inactive inside the URL-session table's lock).

#include "engine/decode/decode_packet.h"
#include "engine/decode/frame_facts.h"

namespace engine {

// The stream typing of UDP frames, the session tracking and news group replies. The caller holds
// the frame's lock.
void DispatchEntrySteps(const DecoderContext& context, FrameFacts& facts);

// The parsers of name traffic and route-trace replies, and the SOCKS tracker. No table lock may
// be held.
void DispatchFrame(const DecoderContext& context, FrameFacts& facts);

}  // namespace engine
