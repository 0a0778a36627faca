#pragma once
// Writers that update one settings file at once, for the lost-update tests: each writer thread
// writes its own keys, spread over shared sections, so a lost update shows as a missing key.

#include <string>
#include <thread>
#include <vector>

#include "platform/profile/profile.h"

namespace platform::profile::testing {

inline std::string WriterKey(int process, int thread, int n) {
    return "p" + std::to_string(process) + "t" + std::to_string(thread) + "k" + std::to_string(n);
}

inline std::string WriterSection(int n) { return "Section" + std::to_string(n % 3); }

// Runs `threads` threads of `keys` writes each; returns the number of failed writes.
inline int RunWriters(const std::string& path, int process, int threads, int keys) {
    std::vector<std::thread> pool;
    std::vector<int> failures(threads, 0);
    for (int t = 0; t < threads; ++t) {
        pool.emplace_back([&, t] {
            Profile ini(path);
            for (int n = 0; n < keys; ++n) {
                const std::string key = WriterKey(process, t, n);
                if (ini.WriteString(WriterSection(n), key, key) != Error::kSuccess) ++failures[t];
            }
        });
    }
    for (auto& th : pool) th.join();
    int total = 0;
    for (int f : failures) total += f;
    return total;
}

// The number of keys written by RunWriters that cannot be read back.
inline int CountLostKeys(const std::string& path, int processes, int threads, int keys) {
    Profile ini(path);
    int lost = 0;
    for (int p = 0; p < processes; ++p) {
        for (int t = 0; t < threads; ++t) {
            for (int n = 0; n < keys; ++n) {
                const std::string key = WriterKey(p, t, n);
                if (ini.GetString(WriterSection(n), key) != key) ++lost;
            }
        }
    }
    return lost;
}

}  // namespace platform::profile::testing
