#pragma once
// How the batched writes of a database behave. The batch's age is read from the runtime's clock
// in force, so tests move time instead of waiting.

#include <cstddef>
#include <cstdint>

namespace platform::dao {

struct EngineOptions {
    // A batch commits after this many rows, or when it has been open this long.
    std::size_t batch_rows = 1000;
    std::int64_t batch_ms = 1000;
    // How long a connection waits for another process's write lock: more than one batch, so
    // that a writer of another process that meets an open batch is never refused.
    int busy_timeout_ms = 10000;
    // The writer connection's page cache in KiB; 0 keeps SQLite's own (about 2 MB). A program
    // that only appends and must stay the same size however large the file grows sets less.
    int writer_cache_kib = 0;
    // The rows of failed commits that are kept to be written with the next batch; rows beyond
    // this many are logged as lost.
    std::size_t kept_rows = 10000;
};

}  // namespace platform::dao
