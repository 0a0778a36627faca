// A program killed at any moment while it rewrites vtldata.ini and the registry leaves each file
// whole: it parses, keeps every other key, and holds the value written last or the one being
// written, never neither. (A kill loses what the process had not handed to the system; the syncs
// that keep a power loss from doing worse are the same calls' and are not simulated here.)

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "platform/profile/profile.h"
#include "platform/registry/registry.h"
#include "tests/support/machine_root.h"

namespace {

namespace registry = platform::registry;

constexpr char kKey[] = "SOFTWARE\\Orbisal\\Vantrel\\CrashTest";
constexpr int kPaddingKeys = 200;

std::string Padding(int n) { return "value " + std::to_string(n) + std::string(40, 'x'); }

// The writer: from `first` on, writes n to [Counter] Value and to the registry's Counter, then
// reports n on `out`, until it is killed.
[[noreturn]] void RunWriter(const std::string& settings, int out, std::uint32_t first) {
    platform::profile::Profile ini(settings);
    registry::Key key;
    if (registry::Key::Create(kKey, &key) != platform::fs::Error::kSuccess) ::_exit(3);
    for (std::uint32_t n = first;; ++n) {
        const std::string text = std::to_string(n);
        if (ini.WriteString("Counter", "Value", text) != platform::fs::Error::kSuccess) ::_exit(4);
        if (key.SetDword("Counter", n) != platform::fs::Error::kSuccess) ::_exit(5);
        const std::string line = text + "\n";
        if (::write(out, line.data(), line.size()) != static_cast<ssize_t>(line.size())) ::_exit(6);
    }
}

TEST(SettingsCrash, KilledWhileRewritingKeepsOldOrNewValue) {
    test_support::ScopedMachineRoot root;
    const std::string settings = root.SettingsFile();
    {
        // Files of some size, so that a kill can land inside a write.
        platform::profile::Profile ini(settings);
        registry::Key key;
        ASSERT_EQ(registry::Key::Create(kKey, &key), platform::fs::Error::kSuccess);
        for (int i = 0; i < kPaddingKeys; ++i) {
            ASSERT_EQ(ini.WriteString("Padding", "Key" + std::to_string(i), Padding(i)), platform::fs::Error::kSuccess);
            ASSERT_EQ(key.SetString("Padding" + std::to_string(i), Padding(i)), platform::fs::Error::kSuccess);
        }
        ASSERT_EQ(ini.WriteString("Counter", "Value", "0"), platform::fs::Error::kSuccess);
        ASSERT_EQ(key.SetDword("Counter", 0), platform::fs::Error::kSuccess);
    }

    std::mt19937 random(2029);
    std::uint32_t reported = 0;  // the last value the writer finished
    int killed_inside = 0;       // kills that found a write begun and not finished
    for (int round = 0; round < 30; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            RunWriter(settings, fds[1], reported + 1);
        }
        ::close(fds[1]);
        FILE* in = ::fdopen(fds[0], "r");
        ASSERT_NE(in, nullptr);
        // A few finished writes, then a kill at a random moment of the next ones.
        const int wanted = 1 + static_cast<int>(random() % 3);
        unsigned value = 0;
        for (int i = 0; i < wanted; ++i) {
            ASSERT_EQ(std::fscanf(in, "%u\n", &value), 1) << "the writer ended early, round " << round;
            reported = value;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 4000));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << " status " << status;
        while (std::fscanf(in, "%u\n", &value) == 1) reported = value;
        ::fclose(in);

        // Each file holds the value reported last, or the next one, whose write had begun.
        const platform::profile::Profile ini(settings);
        const std::string text = ini.GetString("Counter", "Value", "missing");
        const std::uint32_t next = reported + 1;
        EXPECT_TRUE(text == std::to_string(reported) || text == std::to_string(next))
            << "round " << round << ": vtldata.ini holds " << text << ", reported " << reported;
        registry::Key key;
        ASSERT_EQ(registry::Key::Open(kKey, &key), platform::fs::Error::kSuccess) << "round " << round;
        const std::optional<std::uint32_t> number = key.GetDword("Counter");
        ASSERT_TRUE(number.has_value()) << "round " << round;
        EXPECT_TRUE(*number == reported || *number == next)
            << "round " << round << ": the registry holds " << *number << ", reported " << reported;
        if (text == std::to_string(next) || *number == next) ++killed_inside;
        for (int i = 0; i < kPaddingKeys; i += 37) {
            EXPECT_EQ(ini.GetString("Padding", "Key" + std::to_string(i)), Padding(i)) << "round " << round;
            EXPECT_EQ(key.GetString("Padding" + std::to_string(i)).value_or(""), Padding(i)) << "round " << round;
        }
        // The next writer starts past what this one may have written.
        reported = std::max(reported, *number);
        if (text == std::to_string(next)) reported = next;
    }
    // Not a condition of the files, only that the kills fell among the writes.
    std::printf("kills inside a write: %d of 30\n", killed_inside);
}

}  // namespace
