#include "engine/services/web_login_list.h"

#include <algorithm>

#include "platform/runtime/clock.h"

namespace engine {
namespace {

namespace rt = platform::runtime;

std::int64_t Now() {
    return rt::CurrentClock()->Monotonic();
}

}  // namespace

void WebLoginList::SetIdleLimit(std::int64_t seconds) {
    std::lock_guard<std::mutex> hold(lock_);
    idle_limit_ = std::max<std::int64_t>(seconds, 0);
}

bool WebLoginList::Expired(const WebLoginEntry& entry, std::int64_t now) const {
    return now - entry.last_used > idle_limit_ * rt::kTicksPerSecond;
}

void WebLoginList::DropExpired(std::int64_t now) {
    entries_.remove_if([&](const WebLoginEntry& entry) { return Expired(entry, now); });
}

std::optional<std::uint32_t> WebLoginList::Find(std::string_view client_id) {
    std::lock_guard<std::mutex> hold(lock_);
    const std::int64_t now = Now();
    DropExpired(now);
    for (WebLoginEntry& entry : entries_) {
        if (entry.client_id == client_id) {
            entry.last_used = now;
            return entry.group;
        }
    }
    return std::nullopt;
}

bool WebLoginList::Insert(std::string_view client_id, std::uint32_t group) {
    if (client_id.empty() || client_id.size() > kMaxWebClientId) return false;
    std::lock_guard<std::mutex> hold(lock_);
    const std::int64_t now = Now();
    DropExpired(now);
    for (const WebLoginEntry& entry : entries_) {
        if (entry.client_id == client_id) return false;
    }
    entries_.push_front(WebLoginEntry{std::string(client_id), group, now});
    return true;
}

std::optional<std::uint32_t> WebLoginList::Remove(std::string_view client_id) {
    std::lock_guard<std::mutex> hold(lock_);
    DropExpired(Now());
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->client_id == client_id) {
            const std::uint32_t group = it->group;
            entries_.erase(it);
            return group;
        }
    }
    return std::nullopt;
}

void WebLoginList::Clear() {
    std::lock_guard<std::mutex> hold(lock_);
    entries_.clear();
}

std::size_t WebLoginList::Size() {
    std::lock_guard<std::mutex> hold(lock_);
    DropExpired(Now());
    return entries_.size();
}

WebLoginList& TheWebLoginList() {
    static WebLoginList* list = new WebLoginList;  // used by RPC threads until the process ends
    return *list;
}

int FindWebLogin(std::string_view client_id, std::uint32_t* group) {
    const std::optional<std::uint32_t> found = TheWebLoginList().Find(client_id);
    if (!found) return 0;
    if (group != nullptr) *group = *found;
    return 1;
}

}  // namespace engine
