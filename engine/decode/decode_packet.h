#pragma once
// DecodePacket: one step of a packet-analysis thread. It takes the next captured record, finds
// which two ends talk with which protocol and service, counts the frame in its ConnectionEntry,
// hands new or changed connections to resolution and rule evaluation, passes application data to
// the recognisers and name traffic to the parsers, and acts on connections a rule blocks. The same
// call drives the minute message to the resolving loop and the quarter-hour rule time mask.
//
// It works in place on the record, allocates nothing, and holds a table's lock only for one
// look-up and the update of what it found. Between two such moments another thread may reuse the
// entry's slot for another key; each update checks that the slot still holds the frame's key.

#include "engine/capture/packet_buffer_seam.h"
#include "engine/decode/decoder_settings.h"
#include "engine/decode/decoder_state.h"

namespace engine {

class ConnectionTable;
class PreloadCache;
class StreamTable;

struct DecoderContext {
    DecoderState* state = nullptr;
    DecoderSettings settings;
    // The engine's connection table, or the preload cache's when the thread has one.
    ConnectionTable* connections = nullptr;
    StreamTable* streams = nullptr;
    PreloadCache* cache = nullptr;
};

void DecodePacket(const DecoderContext& context, PacketBuffer& buffer);

// After the stop: decodes the records left in the block the buffer holds, reading no other block
// and posting no minute message. Every block the engine read is then counted whole before the
// shutdown writes the last statistics slice.
void DecodeRestOfBlock(const DecoderContext& context, PacketBuffer& buffer);

// One record taken at `now`: DecodePacket's work past the read.
void DecodeRecord(const DecoderContext& context, const capture::CaptureRecord& record, uint32_t now);

}  // namespace engine
