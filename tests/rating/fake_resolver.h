#pragma once
// A host resolver in force for a test's scope that answers from its table (the tests map names to
// loopback addresses) and records every name asked. Nothing reaches a real resolver or host.

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/host_resolution.h"
#include "platform/net/winsock_errors.h"

namespace rating::test_http {

class FakeResolver {
public:
    FakeResolver()
        : scope_([this](std::string_view name, std::uint32_t* address) { return Resolve(name, address); }) {}
    FakeResolver(const FakeResolver&) = delete;
    FakeResolver& operator=(const FakeResolver&) = delete;

    // `address` in network byte order.
    void Add(const std::string& name, std::uint32_t address) {
        std::lock_guard<std::mutex> lock(mutex_);
        names_[name] = address;
    }
    std::vector<std::string> asked() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return asked_;
    }

private:
    int Resolve(std::string_view name, std::uint32_t* address) {
        std::lock_guard<std::mutex> lock(mutex_);
        asked_.emplace_back(name);
        const auto it = names_.find(std::string(name));
        if (it == names_.end()) return platform::net::kWsaHostNotFound;
        *address = it->second;
        return 0;
    }

    mutable std::mutex mutex_;
    std::map<std::string, std::uint32_t> names_;
    std::vector<std::string> asked_;
    // Last: it is put in force once the table exists, and removed before the table goes.
    platform::net::ScopedHostResolver scope_;
};

}  // namespace rating::test_http
