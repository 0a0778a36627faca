// The windows' scroll bars and timers.

#include <algorithm>
#include <map>
#include <set>

#include "platform/ui/event_loop.h"
#include "platform/ui/window_record.h"

namespace platform::ui {

using namespace internal;

namespace {

ScrollBarState* Bar(Window& w, int bar) {
    if (bar != SB_HORZ && bar != SB_VERT) return nullptr;
    return &w.bars[bar];
}

std::set<std::pair<HWND, UINT_PTR>>& LiveTimers() {
    static std::set<std::pair<HWND, UINT_PTR>> timers;
    return timers;
}

}  // namespace

bool SetScrollRange(HWND hwnd, int bar, int min, int max, bool redraw) {
    const auto w = Find(hwnd);
    if (!w) return false;
    ScrollBarState* s = Bar(*w, bar);
    if (s == nullptr || max < min) return false;
    s->min = min;
    s->max = max;
    s->position = std::clamp(s->position, min, max);
    if (Host* host = CurrentHost()) host->OnScrollBarChanged(hwnd, bar, redraw);
    return true;
}

bool GetScrollRange(HWND hwnd, int bar, int* min, int* max) {
    const auto w = Find(hwnd);
    if (!w) return false;
    const ScrollBarState* s = Bar(*w, bar);
    if (s == nullptr || min == nullptr || max == nullptr) return false;
    *min = s->min;
    *max = s->max;
    return true;
}

int SetScrollPos(HWND hwnd, int bar, int position, bool redraw) {
    const auto w = Find(hwnd);
    if (!w) return 0;
    ScrollBarState* s = Bar(*w, bar);
    if (s == nullptr) return 0;
    const int old = s->position;
    s->position = std::clamp(position, s->min, s->max);
    if (Host* host = CurrentHost()) host->OnScrollBarChanged(hwnd, bar, redraw);
    return old;
}

int GetScrollPos(HWND hwnd, int bar) {
    const auto w = Find(hwnd);
    if (!w) return 0;
    const ScrollBarState* s = Bar(*w, bar);
    return s != nullptr ? s->position : 0;
}

ScrollBarState ScrollBar(HWND hwnd, int bar) {
    const auto w = Find(hwnd);
    if (!w) return {};
    const ScrollBarState* s = Bar(*w, bar);
    return s != nullptr ? *s : ScrollBarState{};
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse_ms) {
    Host* host = CurrentHost();
    if (host == nullptr || !Exists(hwnd) || id == 0) return 0;
    LiveTimers().insert({hwnd, id});
    host->StartTimer(hwnd, id, std::max<UINT>(elapse_ms, 1));
    return id;
}

bool KillTimer(HWND hwnd, UINT_PTR id) {
    if (LiveTimers().erase({hwnd, id}) == 0) return false;
    if (Host* host = CurrentHost()) host->StopTimer(hwnd, id);
    return true;
}

void internal::KillWindowTimers(HWND hwnd) {
    auto& timers = LiveTimers();
    for (auto it = timers.lower_bound({hwnd, 0}); it != timers.end() && it->first == hwnd;) {
        if (Host* host = CurrentHost()) host->StopTimer(hwnd, it->second);
        it = timers.erase(it);
    }
}

void TimerElapsed(HWND hwnd, UINT_PTR id) {
    if (LiveTimers().count({hwnd, id}) == 0 || !Exists(hwnd)) return;
    if (const MessageFilter filter = Gui().message_filter) {
        filter(hwnd, WM_TIMER, id, 0);
        return;
    }
    SendMessage(hwnd, WM_TIMER, id, 0);
}

}  // namespace platform::ui
