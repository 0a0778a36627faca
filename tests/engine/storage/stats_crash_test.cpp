// The engine can be killed at any moment while it writes the statistics file: after a restart
// the file opens, the first trim cuts what the unfinished write left, and every slice that was
// finished before the kill is there whole.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "engine/core/time_now.h"
#include "engine/storage/engine_database.h"
#include "platform/fs/machine_root.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/fake_clock.h"
#include "tests/engine/storage/stats_crash_layout.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace stats_crash;

struct Writer {
    pid_t pid = -1;
    FILE* out = nullptr;
};

Writer StartWriter(const std::string& file, uint32_t first_slice) {
    const std::string program = platform::fs::BesideExecutable("stats_crash_writer");
    const std::string slice = std::to_string(first_slice);
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) return {};
    Writer writer;
    writer.pid = ::fork();
    if (writer.pid == 0) {
        ::dup2(pipe_fds[1], STDOUT_FILENO);
        ::close(pipe_fds[0]);
        ::close(pipe_fds[1]);
        char* args[] = {const_cast<char*>(program.c_str()), const_cast<char*>(file.c_str()),
                        const_cast<char*>(slice.c_str()), nullptr};
        ::execv(args[0], args);
        ::_exit(127);
    }
    ::close(pipe_fds[1]);
    writer.out = ::fdopen(pipe_fds[0], "r");
    return writer;
}

// Reads "finished k" lines; false at the end of the output.
bool NextFinished(FILE* out, uint32_t* k) { return std::fscanf(out, "finished %u\n", k) == 1; }

TEST(StatsFileCrash, KilledWhileWritingKeepsEveryFinishedSlice) {
    test_support::TempDir dir("vtl-stats-crash");
    const std::string file = dir.Join("VTLDBASE.VR");
    std::mt19937 random(1234);
    std::set<uint32_t> finished;
    uint32_t next_slice = 0;

    for (int round = 0; round < 8; ++round) {
        Writer writer = StartWriter(file, next_slice);
        ASSERT_GT(writer.pid, 0);
        ASSERT_NE(writer.out, nullptr);
        // Let it finish a few slices, then kill it somewhere in the middle of its writes.
        const int wanted = 2 + static_cast<int>(random() % 4);
        uint32_t k = 0;
        for (int i = 0; i < wanted; ++i) {
            ASSERT_TRUE(NextFinished(writer.out, &k)) << "the writer ended early, round " << round;
            finished.insert(k);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
        ::kill(writer.pid, SIGKILL);
        int status = 0;
        ::waitpid(writer.pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round;
        // What it reported before it died was finished too.
        while (NextFinished(writer.out, &k)) finished.insert(k);
        ::fclose(writer.out);
        // The next run starts past anything the killed one may have begun.
        next_slice = *finished.rbegin() + 3;
    }

    // A restart long after: the file opens and the first trim keeps every finished slice.
    setenv("TZ", "UTC0", 1);
    tzset();
    platform::runtime::ScopedClock clock(std::make_shared<platform::runtime::FakeClock>(
        platform::runtime::UnixSecondsToFileTime(SliceStart(next_slice + 100))));
    engine::ForgetTimeNow();
    engine::EngineDatabase db;
    db.SetTimeInterval(kInterval);
    ASSERT_EQ(db.OpenStatsFile(file, nullptr, false), engine::StatsFileOpen::kOpen);
    db.Trim(0, -2);
    db.CloseStatsFile();

    const std::string bytes = test_support::ReadFile(file);
    ASSERT_EQ(bytes.size() % 52, 0u);
    std::map<uint32_t, std::vector<records::StatsRecord>> by_slice;
    records::StatsRecord previous{};
    for (size_t at = 52; at < bytes.size(); at += 52) {
        const records::StatsRecord r =
            records::DecodeStatsRecord(reinterpret_cast<const uint8_t*>(bytes.data()) + at);
        // The file's order holds: slices never go back, and a time mark is followed by nothing
        // but a start mark.
        if (at > 52) {
            EXPECT_GE(r.time - r.time % kInterval, previous.time - previous.time % kInterval)
                << "record at " << at;
            if (records::StatsEvent::Is(previous, records::StatsEvent::kTimeMark)) {
                EXPECT_TRUE(records::StatsEvent::Is(r, records::StatsEvent::kEngineStart))
                    << "record at " << at;
            }
        }
        previous = r;
        if (r.type == 1) continue;
        by_slice[(r.time - kBase) / kInterval].push_back(r);
    }
    ASSERT_GE(finished.size(), 16u);
    for (uint32_t k : finished) {
        const std::vector<records::StatsRecord>& records = by_slice[k];
        ASSERT_EQ(records.size(), kConnections) << "slice " << k;
        for (uint32_t i = 0; i < kConnections; ++i) {
            EXPECT_EQ(records[i].id1, FirstId(i)) << "slice " << k;
            EXPECT_EQ(records[i].id2, SecondId(i)) << "slice " << k;
            EXPECT_EQ(records[i].volume1, static_cast<int32_t>(Volume(k, 15))) << "slice " << k;
            EXPECT_EQ(records[i].volume2, static_cast<int32_t>(i + 1)) << "slice " << k;
            EXPECT_EQ(records[i].time, SliceStart(k)) << "slice " << k;
        }
    }
}

}  // namespace
