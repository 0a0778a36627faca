#include "engine/decode/analyze_packets.h"

#include <memory>

#include "engine/core/connection_tables_seam.h"
#include "engine/core/engine_settings.h"
#include "engine/core/engine_state.h"
#include "engine/core/host_reports.h"
#include "engine/decode/decode_packet.h"
#include "engine/decode/preload_setup.h"
#include "engine/tables/preload_cache.h"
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
    context.engine_connections = &tables.connections();
    context.streams = &tables.streams();

    std::unique_ptr<PreloadCache> cache;
    if (PreloadEnabled(Settings().SettingsFile)) {
        cache = std::make_unique<PreloadCache>();
        if (SetUpPreloadCache(*cache, Settings().NetSize)) {
            tables.connection_tables().Add(cache->connection_table());
            context.connections = &cache->connection_table();
            context.cache = cache.get();
        } else {
            cache.reset();
        }
    }

    while (!StopEvent().IsSet()) DecodePacket(context, *buffer);

    // The statistics update walks the list: the table leaves it before the cache goes.
    if (cache) tables.connection_tables().Remove(cache->connection_table());
    return 0;
}

}  // namespace engine
