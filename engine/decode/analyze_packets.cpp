#include "engine/decode/analyze_packets.h"

#include <memory>

#include "engine/core/connection_tables_seam.h"
#include "engine/core/engine_state.h"
#include "engine/core/host_reports.h"
#include "engine/decode/decode_packet.h"
#include "include/capture/capture_block.h"

namespace engine {

namespace {

constexpr unsigned kMsgUnableToAllocateBuffers = 7;

}  // namespace

int RunAnalyzePackets(int thread_index) {
    const size_t capacity = capture::kMaxBlockSize + 8 * static_cast<size_t>(thread_index);
    std::unique_ptr<PacketBuffer> buffer = PacketBufferSeam().CreatePacketBuffer(capacity);
    if (!buffer) {
        ReportError(kMsgUnableToAllocateBuffers, NotifyError);
        return 1;
    }

    EngineTables& tables = Tables();
    DecoderContext context;
    context.state = &SharedDecoderState();
    context.settings = DecoderSettingsFromEngine();
    context.connections = &tables.connections();
    context.streams = &tables.streams();

    while (!StopEvent().IsSet()) DecodePacket(context, *buffer);
    return 0;
}

}  // namespace engine
