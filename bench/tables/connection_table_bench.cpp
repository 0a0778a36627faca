// The connection table on the per-packet path, against std::unordered_map doing the same work
// in the same run: for each frame, put the key in order, take the table's lock, find the entry
// or insert it (reusing the least recently used slot when full, starting afresh on a SYN), make
// it the most recently used and add the frame to the sender's volume.
//
// The frame mix: a few thousand conversations of skewed popularity (a Zipf-like draw), both
// directions, with 3% of frames opening a new conversation that replaces an old one, 1% of them
// as a SYN on a key already present; the table has the engine's smallest size, 6666 slots.
// At the end the ratio of the two times per frame is printed.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <list>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/tables/connection_table.h"
#include "engine/tables/table_sizes.h"

namespace {

using engine::ConnectionEntry;
using engine::ConnectionKey;
using engine::ConnectionTable;

struct Frame {
    ConnectionKey key;
    uint16_t length;
    bool syn;
};

constexpr int32_t kCapacity = engine::kMinConnectionSlots;
constexpr size_t kFrames = 1 << 20;
constexpr int kPopulation = 4000;

ConnectionKey ConversationKey(uint32_t n, std::mt19937& rng) {
    ConnectionKey key{};
    const uint8_t client_hw[6] = {0x00, 0x50, 0x56, uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)};
    const uint8_t router_hw[6] = {0x00, 0x0C, 0x29, 0x00, 0x00, 0x01};
    std::memcpy(key.hw_address1, client_hw, 6);
    std::memcpy(key.hw_address2, router_hw, 6);
    key.address1 = 0x0000A8C0u | (n % 250 + 1) << 24 | (n / 250 % 250) << 16;  // 192.168.x.y
    key.address2 = uint32_t(rng());
    const uint32_t r = rng() % 10;
    key.kind = r < 7 ? engine::frame_kind::kTcp : engine::frame_kind::kUdp;
    key.service_port = r < 5 ? 80 : r < 7 ? 443 : 53;
    key.client_port = uint16_t(1024 + rng() % 60000);
    return key;
}

std::vector<Frame> MakeFrames() {
    std::mt19937 rng(20240501);
    std::vector<ConnectionKey> population;
    uint32_t next = 0;
    for (int i = 0; i < kPopulation; ++i) population.push_back(ConversationKey(next++, rng));
    // Zipf-like popularity: the rank's weight falls as 1/rank.
    std::vector<double> weights;
    for (int i = 1; i <= kPopulation; ++i) weights.push_back(1.0 / i);
    std::discrete_distribution<int> popular(weights.begin(), weights.end());

    std::vector<Frame> frames;
    frames.reserve(kFrames);
    for (size_t f = 0; f < kFrames; ++f) {
        const uint32_t r = rng() % 100;
        int which = popular(rng);
        bool syn = false;
        if (r < 3) {
            which = int(rng() % kPopulation);
            population[size_t(which)] = ConversationKey(next++, rng);
            syn = true;
        } else if (r < 4) {
            syn = true;
        }
        ConnectionKey key = population[size_t(which)];
        if (rng() % 2) {
            ConnectionKey reply = key;
            std::memcpy(reply.hw_address1, key.hw_address2, 6);
            std::memcpy(reply.hw_address2, key.hw_address1, 6);
            reply.address1 = key.address2;
            reply.address2 = key.address1;
            key = reply;
        }
        frames.push_back({key, uint16_t(60 + rng() % 1400), syn});
    }
    return frames;
}

const std::vector<Frame>& Frames() {
    static const std::vector<Frame> frames = MakeFrames();
    return frames;
}

void BM_LruHashTable(benchmark::State& state) {
    const std::vector<Frame>& frames = Frames();
    ConnectionTable table;
    if (!table.Init(kCapacity)) state.SkipWithError("no memory");
    size_t i = 0;
    for (auto _ : state) {
        const Frame& frame = frames[i++ & (kFrames - 1)];
        ConnectionKey key = frame.key;
        const bool swapped = engine::NormalizeKey(key);
        ConnectionTable::Locked t(table);
        const auto [slot, inserted] = t.FindOrInsert(key, frame.syn);
        ConnectionEntry& e = t.entry(slot);
        if (swapped) {
            e.volume2 += frame.length;
        } else {
            e.volume1 += frame.length;
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}

// The same work with a standard map and list: the classic LRU cache.
class UnorderedMapTable {
  public:
    struct KeyHash {
        size_t operator()(const ConnectionKey& k) const {
            return std::hash<std::string_view>()(
                std::string_view(reinterpret_cast<const char*>(&k),
                                 engine::ConnectionKeySize(k.kind, k.service_port)));
        }
    };
    struct KeyEqual {
        bool operator()(const ConnectionKey& a, const ConnectionKey& b) const {
            return std::memcmp(&a, &b, engine::ConnectionKeySize(a.kind, a.service_port)) == 0 &&
                   engine::ConnectionKeySize(a.kind, a.service_port) ==
                       engine::ConnectionKeySize(b.kind, b.service_port);
        }
    };
    using List = std::list<ConnectionEntry>;

    explicit UnorderedMapTable(size_t capacity) : capacity_(capacity) { index_.reserve(capacity); }

    ConnectionEntry& FindOrInsert(const ConnectionKey& key, bool start_afresh) {
        if (!start_afresh) {
            auto it = index_.find(key);
            if (it != index_.end()) {
                lru_.splice(lru_.end(), lru_, it->second);
                return *it->second;
            }
        }
        if (lru_.size() == capacity_) {
            // An old entry of a key started afresh no longer owns the key's index entry.
            const ConnectionKey old = engine::KeyOfEntry(lru_.front());
            auto it = index_.find(old);
            if (it != index_.end() && it->second == lru_.begin()) index_.erase(it);
            lru_.pop_front();
        }
        ConnectionEntry fresh{};
        std::memcpy(&fresh, &key, sizeof key);
        fresh.type = key.kind;
        lru_.push_back(fresh);
        index_[key] = std::prev(lru_.end());
        return lru_.back();
    }

    std::mutex& lock() { return lock_; }

  private:
    size_t capacity_;
    List lru_;
    std::unordered_map<ConnectionKey, List::iterator, KeyHash, KeyEqual> index_;
    std::mutex lock_;
};

void BM_UnorderedMap(benchmark::State& state) {
    const std::vector<Frame>& frames = Frames();
    UnorderedMapTable table{size_t(kCapacity)};
    size_t i = 0;
    for (auto _ : state) {
        const Frame& frame = frames[i++ & (kFrames - 1)];
        ConnectionKey key = frame.key;
        const bool swapped = engine::NormalizeKey(key);
        std::lock_guard<std::mutex> guard(table.lock());
        ConnectionEntry& e = table.FindOrInsert(key, frame.syn);
        if (swapped) {
            e.volume2 += frame.length;
        } else {
            e.volume1 += frame.length;
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}

BENCHMARK(BM_LruHashTable);
BENCHMARK(BM_UnorderedMap);

// Prints the runs as usual and, at the end, the ratio of the table's CPU time per frame to the
// map's (of the medians when the runs are repeated; CPU time, as the machine may be shared).
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const std::string& name = run.run_name.function_name;
            if (run.run_type == Run::RT_Iteration && !median_seen_[name]) {
                times_[name] = run.GetAdjustedCPUTime();
            } else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                times_[name] = run.GetAdjustedCPUTime();
                median_seen_[name] = true;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        auto table = times_.find("BM_LruHashTable");
        auto map = times_.find("BM_UnorderedMap");
        if (table != times_.end() && map != times_.end() && map->second > 0) {
            std::printf("CPU time ratio LruHashTable / std::unordered_map: %.2f\n",
                        table->second / map->second);
        }
    }

  private:
    std::map<std::string, double> times_;
    std::map<std::string, bool> median_seen_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Frames();  // built before timing starts
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
