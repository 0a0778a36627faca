#include "platform/net/dns_servers.h"

#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>

#include "platform/net/interfaces.h"

namespace platform::net {
namespace {

constexpr char kResolvConf[] = "/etc/resolv.conf";
constexpr std::string_view kKeyword = "nameserver";

std::mutex& ServersLock() {
    static std::mutex lock;
    return lock;
}

std::optional<std::vector<uint32_t>>& Replacement() {
    static std::optional<std::vector<uint32_t>> servers;
    return servers;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The word from `at`, after any blanks; empty at the line's end.
std::string_view NextWord(std::string_view line, std::size_t* at) {
    while (*at < line.size() && IsBlank(line[*at])) ++*at;
    const std::size_t start = *at;
    while (*at < line.size() && !IsBlank(line[*at])) ++*at;
    return line.substr(start, *at - start);
}

}  // namespace

std::vector<uint32_t> ParseResolvConf(std::string_view text) {
    std::vector<uint32_t> servers;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // As the C library's resolver reads it: the keyword starts the line and a blank ends it.
        if (!line.starts_with(kKeyword)) continue;
        std::size_t at = kKeyword.size();
        if (at == line.size() || !IsBlank(line[at])) continue;
        uint32_t address = 0;
        if (ParseIpv4(std::string(NextWord(line, &at)), &address)) servers.push_back(address);
    }
    return servers;
}

std::vector<uint32_t> GetDnsServers() {
    {
        std::lock_guard<std::mutex> hold(ServersLock());
        if (Replacement()) return *Replacement();
    }
    std::ifstream file(kResolvConf, std::ios::binary);
    if (!file) return {};
    std::ostringstream text;
    text << file.rdbuf();
    return ParseResolvConf(text.str());
}

ScopedDnsServers::ScopedDnsServers(std::vector<uint32_t> servers) {
    std::lock_guard<std::mutex> hold(ServersLock());
    if (Replacement()) {
        had_previous_ = true;
        previous_ = *Replacement();
    }
    Replacement() = std::move(servers);
}

ScopedDnsServers::~ScopedDnsServers() {
    std::lock_guard<std::mutex> hold(ServersLock());
    if (had_previous_) {
        Replacement() = std::move(previous_);
    } else {
        Replacement().reset();
    }
}

}  // namespace platform::net
