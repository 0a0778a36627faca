#include "engine/decode/analyze_packets.h"

#include <memory>
#include <mutex>
#include <vector>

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

// The caches of the analysis threads that have ended, still in the list of connection tables.
struct EndedCaches {
    std::mutex lock;
    std::vector<std::unique_ptr<PreloadCache>> caches;
};

EndedCaches& Ended() {
    static EndedCaches ended;
    return ended;
}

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
    // The block in hand was recorded when it was read: its records are counted before the thread
    // ends, and the shutdown waits for that before it writes the last statistics slice.
    DecodeRestOfBlock(context, *buffer);

    // What the cache counted since the last minute's update is written by the database's close,
    // after this thread has ended: its table stays in the list until then.
    if (cache) {
        std::lock_guard<std::mutex> hold(Ended().lock);
        Ended().caches.push_back(std::move(cache));
    }
    return 0;
}

void ReleaseEndedAnalysisCaches() {
    std::vector<std::unique_ptr<PreloadCache>> caches;
    {
        std::lock_guard<std::mutex> hold(Ended().lock);
        caches.swap(Ended().caches);
    }
    // The statistics update walks the list: each table leaves it before its cache goes.
    for (const std::unique_ptr<PreloadCache>& cache : caches) {
        Tables().connection_tables().Remove(cache->connection_table());
    }
}

}  // namespace engine
