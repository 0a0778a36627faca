// Merges into one destination started from several processes at once: the lock lets one in at a
// time, and every source's identities and records end up in the destination exactly once.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <set>
#include <thread>

#include "dblib/merge_database.h"
#include "platform/runtime/fake_clock.h"
#include "tests/dblib/merge_fixture.h"

namespace dblib_test {
namespace {

namespace runtime = platform::runtime;

constexpr int kProcesses = 6;
constexpr int kMergesEach = 2;

struct Inside {
    std::string marker;
    bool overlap = false;
};

// Marks the span from the first step to the last main record: a second merge inside it finds
// the mark.
bool MarkInside(const char* text, uint32_t position, uint32_t range, void* context) {
    auto* inside = static_cast<Inside*>(context);
    if (text != nullptr && std::string_view(text) == "VTLDBASE.VRU") {
        const int fd = ::open(inside->marker.c_str(), O_CREAT | O_EXCL | O_WRONLY, 0600);
        if (fd < 0) inside->overlap = true;
        else ::close(fd);
    }
    if (text == nullptr && range > 0 && position == range - 1) ::unlink(inside->marker.c_str());
    return true;
}

std::string Name(int i) { return "P" + std::to_string(i); }

class MergeRaceTest : public DatabaseTest {};

TEST_F(MergeRaceTest, MergesFromSeveralProcessesTakeTurnsAndLoseNothing) {
    test_support::TempDir destination("vtl-merge-dst");
    test_support::TempDir shared("vtl-merge-shared");
    std::vector<std::unique_ptr<test_support::TempDir>> sources;
    auto database = [](const std::string& name, uint32_t time) {
        return LegacyFiles{
            Header("04", 52) + Record52(Rec{0x00010001, 0x80000001, 1, 1, time, 0, 1, 0}),
            {UserEntry(name)},
            {MachineEntry(name + "-PC", 0, "", 0, 1, 0)},
            {RemoteEntry(name + ".com", time)},
            kLogTag + Log2(1, 1, time, 0x00010001, 0x80000001, 1, 1, name)};
    };
    WriteLegacy(destination, database("DST", 50));
    for (int i = 0; i < kProcesses; ++i) {
        sources.push_back(std::make_unique<test_support::TempDir>("vtl-merge-src"));
        WriteLegacy(*sources.back(), database(Name(i), 100 + static_cast<uint32_t>(i)));
    }

    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < kProcesses; ++i) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(go[1]);
            char c;
            if (::read(go[0], &c, 1) != 0) ::_exit(4);
            // Ten seconds between tries pass in about ten milliseconds.
            const auto clock = std::make_shared<runtime::FakeClock>();
            runtime::SetCurrentClock(clock);
            std::atomic<bool> done{false};
            std::thread ticker([&] {
                while (!done) {
                    clock->Advance(runtime::kTicksPerSecond);
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            });
            Inside inside{shared.Join("inside")};
            int failures = 0;
            for (int m = 0; m < kMergesEach; ++m) {
                if (dblib::MergeDatabase(destination.Path(), sources[i]->Path(), false, 0, 0,
                                         MarkInside, &inside) != dblib::kMergeDone) {
                    ++failures;
                }
            }
            done = true;
            ticker.join();
            ::_exit(inside.overlap ? 2 : failures != 0 ? 3 : 0);
        }
        children.push_back(pid);
    }
    ::close(go[0]);
    ::close(go[1]);  // all start together
    for (pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status)) << pid;
        EXPECT_EQ(WEXITSTATUS(status), 0) << "2: two merges inside at once, 3: a merge failed";
    }

    // Every name once in each identity table.
    const std::string users = Scramble(test_support::ReadFile(destination.Join("VTLDBASE.VRU")));
    ASSERT_EQ(users.size(), 20u * (kProcesses + 2));
    std::set<std::string> names;
    for (size_t at = 20; at < users.size(); at += 20) names.insert(users.substr(at, 16).c_str());
    EXPECT_EQ(names.size(), static_cast<size_t>(kProcesses + 1));
    for (int i = 0; i < kProcesses; ++i) EXPECT_EQ(names.count(Name(i)), 1u) << i;
    // Every main record and every log record once, in time order.
    const std::string main = test_support::ReadFile(destination.Join("VTLDBASE.VR"));
    ASSERT_EQ(main.size(), 52u * (kProcesses + 2));
    std::vector<uint32_t> times;
    for (size_t at = 52; at < main.size(); at += 52) {
        times.push_back(dblib::MainRecordTime(MakeRecord<dblib::MainRecord>(main.substr(at, 52))));
    }
    EXPECT_TRUE(std::is_sorted(times.begin(), times.end()));
    EXPECT_EQ(std::set<uint32_t>(times.begin(), times.end()).size(), times.size());
    const std::string log = Scramble(test_support::ReadFile(destination.Join("VTLDBASE.VRX")));
    EXPECT_EQ(log.size(), 16 + (28 + 4) + static_cast<size_t>(kProcesses) * (28 + 3));  // "DST", "Pn"
    // Nothing left behind: no lock, no temporary file.
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(destination.Path())) {
        ++entries;
    }
    EXPECT_EQ(entries, 5u);
}

}  // namespace
}  // namespace dblib_test
