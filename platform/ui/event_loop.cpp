// The host in force, the GUI thread, and the one queue of work posted to it.

#include "platform/ui/event_loop.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <variant>

#include "platform/ui/window_record.h"

namespace platform::ui {

using namespace internal;

namespace {

// A call-and-wait: the caller waits until the GUI thread has run it, or until the host goes.
struct Call {
    std::function<void()> work;
    std::mutex mutex;
    std::condition_variable cv;
    bool finished = false;
    bool ran = false;

    void Finish(bool did_run) {
        std::lock_guard<std::mutex> lock(mutex);
        finished = true;
        ran = did_run;
        cv.notify_all();
    }
};

struct PostedMessage {
    HWND hwnd;
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
};

using Item = std::variant<std::function<void()>, PostedMessage, std::shared_ptr<Call>>;

struct Loop {
    std::mutex mutex;
    Host* host = nullptr;
    std::thread::id gui_thread;
    std::deque<Item> queue;
    std::function<bool(int)> idle_hook;
};

Loop& TheLoop() {
    static Loop* loop = new Loop;  // posting threads may outlive static destruction order
    return *loop;
}

// Appends an item and wakes the host; false without a host.
bool Enqueue(Item item) {
    Loop& l = TheLoop();
    // The wake-up is made under the lock, so that the host cannot be removed in between; a
    // host's WakeUp never calls back into the loop.
    std::lock_guard<std::mutex> lock(l.mutex);
    if (l.host == nullptr) return false;
    l.queue.push_back(std::move(item));
    l.host->WakeUp();
    return true;
}

}  // namespace

bool InstallHost(Host* host) {
    Loop& l = TheLoop();
    std::deque<Item> abandoned;
    {
        std::lock_guard<std::mutex> lock(l.mutex);
        if (host != nullptr) {
            if (l.host != nullptr) return false;
            l.host = host;
            l.gui_thread = std::this_thread::get_id();
            return true;
        }
        l.host = nullptr;
        l.gui_thread = std::thread::id();
        abandoned.swap(l.queue);
        l.idle_hook = nullptr;
    }
    // Waiting callers are released: their work never runs.
    for (Item& item : abandoned) {
        if (auto* call = std::get_if<std::shared_ptr<Call>>(&item)) (*call)->Finish(false);
    }
    return true;
}

Host* CurrentHost() {
    Loop& l = TheLoop();
    std::lock_guard<std::mutex> lock(l.mutex);
    return l.host;
}

bool IsGuiThread() {
    Loop& l = TheLoop();
    std::lock_guard<std::mutex> lock(l.mutex);
    return l.host != nullptr && l.gui_thread == std::this_thread::get_id();
}

bool PostMessage(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (!Exists(hwnd)) return false;
    return Enqueue(PostedMessage{hwnd, message, wparam, lparam});
}

bool PostToGuiThread(std::function<void()> work) {
    if (!work) return false;
    return Enqueue(std::move(work));
}

bool CallOnGuiThread(const std::function<void()>& work) {
    if (!work || CurrentHost() == nullptr) return false;
    if (IsGuiThread()) {
        work();
        return true;
    }
    auto call = std::make_shared<Call>();
    call->work = work;
    if (!Enqueue(call)) return false;
    std::unique_lock<std::mutex> lock(call->mutex);
    call->cv.wait(lock, [&] { return call->finished; });
    return call->ran;
}

bool DispatchPosted() {
    Loop& l = TheLoop();
    std::size_t count;
    {
        std::lock_guard<std::mutex> lock(l.mutex);
        count = l.queue.size();
    }
    // Only what was there when the turn began: work posted meanwhile waits for the next turn, so
    // a handler that posts again cannot starve the rest of the loop.
    for (std::size_t i = 0; i < count; ++i) {
        Item item;
        {
            std::lock_guard<std::mutex> lock(l.mutex);
            if (l.queue.empty()) break;
            item = std::move(l.queue.front());
            l.queue.pop_front();
        }
        if (auto* work = std::get_if<std::function<void()>>(&item)) {
            (*work)();
        } else if (auto* m = std::get_if<PostedMessage>(&item)) {
            if (const MessageFilter filter = Gui().message_filter)
                filter(m->hwnd, m->message, m->wparam, m->lparam);
            else
                SendMessage(m->hwnd, m->message, m->wparam, m->lparam);
        } else if (auto* call = std::get_if<std::shared_ptr<Call>>(&item)) {
            (*call)->work();
            (*call)->Finish(true);
        }
    }
    return count > 0;
}

void SetIdleHook(std::function<bool(int count)> hook) {
    Loop& l = TheLoop();
    std::lock_guard<std::mutex> lock(l.mutex);
    l.idle_hook = std::move(hook);
}

bool RunIdleHook(int count) {
    std::function<bool(int)> hook;
    {
        Loop& l = TheLoop();
        std::lock_guard<std::mutex> lock(l.mutex);
        hook = l.idle_hook;
    }
    return hook ? hook(count) : false;
}

int RunMessageLoop() {
    Host* host = CurrentHost();
    return host != nullptr && IsGuiThread() ? host->RunLoop() : -1;
}

void PostQuitMessage(int exit_code) {
    if (Host* host = CurrentHost()) host->RequestQuit(exit_code);
}

bool Host::RunPending() {
    bool did = DispatchPosted();
    return PaintInvalidWindows() || did;
}

bool RunPendingWork() {
    Host* host = CurrentHost();
    if (host == nullptr || !IsGuiThread()) return false;
    return host->RunPending();
}

void SetMessageFilter(MessageFilter filter) { Gui().message_filter = std::move(filter); }

bool RunLoopUntil(const std::function<bool()>& done) {
    Host* host = CurrentHost();
    if (host == nullptr || !IsGuiThread()) return false;
    return host->RunLoopUntil(done);
}

}  // namespace platform::ui
