#pragma once
// The time source that bounds a write batch. Tests inject their own and move it; the engine
// uses the monotonic clock.

#include <chrono>
#include <cstdint>
#include <memory>

namespace platform::dao {

class BatchClock {
public:
    virtual ~BatchClock() = default;
    virtual std::int64_t NowMs() = 0;
};

class SteadyBatchClock : public BatchClock {
public:
    std::int64_t NowMs() override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
};

struct EngineOptions {
    std::shared_ptr<BatchClock> clock;  // none: the monotonic clock
    // A batch commits after this many rows, or when it has been open this long.
    std::size_t batch_rows = 1000;
    std::int64_t batch_ms = 1000;
    // How long a connection waits for another process's write lock: more than one batch, so
    // that a writer of another process that meets an open batch is never refused.
    int busy_timeout_ms = 10000;
    // How often (real time) an open batch is looked at while no write comes.
    int flush_poll_ms = 20;
};

}  // namespace platform::dao
