#pragma once
// Writers that update the registry at once, for the lost-update tests: each writer thread sets
// its own values in one shared key and creates its own subkey, so a lost update shows as a
// missing value or key.

#include <string>
#include <thread>
#include <vector>

#include "platform/registry/registry.h"

namespace platform::registry::testing {

inline constexpr const char* kSharedKey = "SOFTWARE\\Orbisal\\Vantrel\\Stress";

inline std::string WriterName(int process, int thread, int n) {
    return "p" + std::to_string(process) + "t" + std::to_string(thread) + "v" + std::to_string(n);
}

inline std::string WriterSubkey(int process, int thread) {
    return std::string(kSharedKey) + "\\p" + std::to_string(process) + "t" + std::to_string(thread);
}

inline std::uint32_t WriterNumber(int process, int thread, int n) {
    return static_cast<std::uint32_t>(process * 1000000 + thread * 1000 + n);
}

// Runs `threads` threads of `values` writes each; returns the number of failed calls.
inline int RunWriters(int process, int threads, int values) {
    std::vector<std::thread> pool;
    std::vector<int> failures(threads, 0);
    for (int t = 0; t < threads; ++t) {
        pool.emplace_back([&, t] {
            Key own;
            if (Key::Create(WriterSubkey(process, t), &own) != Error::kSuccess) ++failures[t];
            Key shared;
            if (Key::Create(kSharedKey, &shared) != Error::kSuccess) {
                ++failures[t];
                return;
            }
            for (int n = 0; n < values; ++n) {
                const Error e =
                    shared.SetDword(WriterName(process, t, n), WriterNumber(process, t, n));
                if (e != Error::kSuccess) ++failures[t];
            }
        });
    }
    for (auto& th : pool) th.join();
    int total = 0;
    for (int f : failures) total += f;
    return total;
}

// The number of values and subkeys written by RunWriters that are missing or wrong.
inline int CountLost(int processes, int threads, int values) {
    Key shared;
    if (Key::Open(kSharedKey, &shared) != Error::kSuccess) return processes * threads * (values + 1);
    std::vector<std::string> subkeys;
    shared.EnumSubkeys(&subkeys);
    int lost = processes * threads - static_cast<int>(subkeys.size());
    for (int p = 0; p < processes; ++p) {
        for (int t = 0; t < threads; ++t) {
            for (int n = 0; n < values; ++n) {
                if (shared.GetDword(WriterName(p, t, n)) != WriterNumber(p, t, n)) ++lost;
            }
        }
    }
    return lost;
}

}  // namespace platform::registry::testing
