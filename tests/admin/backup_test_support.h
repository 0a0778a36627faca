#pragma once
// For the tests of the backup file: a progress that records what the run showed and presses
// Cancel when told, a run on a thread of its own while the fake clock in force is moved through
// every pause it takes, and a database directory of four files.

#include <array>
#include <atomic>
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "admin/database_backup_file.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/fake_clock.h"
#include "tests/support/temp_dir.h"

namespace admin_test {

class RecordingProgress : public admin::BackupProgress {
public:
    // Cancel is reported at the `cancel_at`-th poll (1 for the first; 0 never).
    explicit RecordingProgress(int cancel_at = 0) : cancel_at_(cancel_at) {}
    void Begin() override { ++begun; }
    void SetProgress(int position) override { positions.push_back(position); }
    bool PollCancel() override { return ++polls == cancel_at_; }
    void End() override { ++ended; }

    int begun = 0;
    int ended = 0;
    int polls = 0;
    std::vector<int> positions;

private:
    int cancel_at_;
};

// Runs `run` on a thread while this one moves the fake clock a millisecond at a time whenever the
// run sleeps; answers the milliseconds the run slept.
inline int64_t RunWithFakeClock(const std::function<void()>& run) {
    auto clock = std::make_shared<platform::runtime::FakeClock>();
    platform::runtime::ScopedClock scoped(clock);
    const int64_t start = clock->Monotonic();
    std::atomic<bool> done{false};
    std::thread worker([&] {
        run();
        done = true;
    });
    while (!done) {
        if (clock->SleeperCount() > 0) {
            clock->AdvanceMilliseconds(1);
        } else {
            std::this_thread::yield();
        }
    }
    worker.join();
    return (clock->Monotonic() - start) / platform::runtime::kTicksPerMillisecond;
}

inline std::string Bytes(size_t size, char first) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(first + i % 23);
    return bytes;
}

inline void PutBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace admin_test
