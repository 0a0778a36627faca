#include "platform/runtime/live_threads.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace platform::runtime {
namespace {

std::atomic<int> g_live{0};

// Never destroyed: abandoned threads may still count themselves out at exit.
struct Watchers {
    std::mutex mutex;
    std::vector<LiveThreadsAtMost*> list;
};
Watchers& TheWatchers() {
    static auto* watchers = new Watchers;
    return *watchers;
}

}  // namespace

namespace detail {

void CountThreadIn() { g_live.fetch_add(1, std::memory_order_acq_rel); }

// The count falls before the watchers are told, under their lock, so that a watcher either sees
// the new count when it is registered or is woken here.
void CountThreadOut() {
    Watchers& watchers = TheWatchers();
    std::lock_guard<std::mutex> guard(watchers.mutex);
    g_live.fetch_sub(1, std::memory_order_acq_rel);
    for (LiveThreadsAtMost* watcher : watchers.list) watcher->Recheck();
}

}  // namespace detail

int LiveThreadCount() { return g_live.load(std::memory_order_acquire); }

LiveThreadsAtMost::LiveThreadsAtMost(int base) : base_(base) {
    Watchers& watchers = TheWatchers();
    std::lock_guard<std::mutex> guard(watchers.mutex);
    watchers.list.push_back(this);
}

LiveThreadsAtMost::~LiveThreadsAtMost() {
    Watchers& watchers = TheWatchers();
    std::lock_guard<std::mutex> guard(watchers.mutex);
    watchers.list.erase(std::remove(watchers.list.begin(), watchers.list.end(), this),
                        watchers.list.end());
}

bool LiveThreadsAtMost::IsSignaledLocked() const { return LiveThreadCount() <= base_; }

void LiveThreadsAtMost::Recheck() {
    std::lock_guard<std::mutex> guard(mutex_);
    WakeWaitersLocked();
}

}  // namespace platform::runtime
