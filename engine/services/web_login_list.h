#pragma once
// The browsers logged in to the web reports, by the client id the web extension names them by
// (the browser's host). An entry holds the whole id and the group its password gave, and ends at
// logout, at the stop of the web server, or once [VTLDATA] WebLoginIdle seconds have passed
// without a call that found it. Every find, insert and removal holds the list's lock, and
// callers get copies, never a reference into the list.

#include <cstddef>
#include <cstdint>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

inline constexpr std::size_t kMaxWebClientId = 255;
inline constexpr std::int64_t kDefaultWebLoginIdle = 1800;

struct WebLoginEntry {
    std::string client_id;
    std::uint32_t group = 0;  // 0xFFFFFFFF: the database password
    std::int64_t last_used = 0;  // the runtime clock's monotonic ticks
};

class WebLoginList {
public:
    void SetIdleLimit(std::int64_t seconds);
    // The group of a logged-in client, its idle time restarted; none when it is not listed or
    // its entry expired (which removes it).
    std::optional<std::uint32_t> Find(std::string_view client_id);
    // Adds a login at the head: false when the id is empty or longer than kMaxWebClientId, or
    // the client is already listed.
    bool Insert(std::string_view client_id, std::uint32_t group);
    // Removes the client's entry and answers its group; none when it was not listed.
    std::optional<std::uint32_t> Remove(std::string_view client_id);
    void Clear();
    std::size_t Size();

private:
    bool Expired(const WebLoginEntry& entry, std::int64_t now) const;
    void DropExpired(std::int64_t now);

    std::mutex lock_;
    std::list<WebLoginEntry> entries_;
    std::int64_t idle_limit_ = kDefaultWebLoginIdle;
};

// The engine's list.
WebLoginList& TheWebLoginList();

// 1 with the client's group when it is logged in, else 0.
int FindWebLogin(std::string_view client_id, std::uint32_t* group);

}  // namespace engine
