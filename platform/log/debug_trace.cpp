#include "platform/log/debug_trace.h"

#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>

#include "platform/log/log_line.h"

namespace platform::log {
namespace {

std::atomic<int> g_level{0};

struct SinkHolder {
    std::mutex mutex;
    TraceSink sink;
};
SinkHolder& TheSink() {
    static auto* holder = new SinkHolder;  // never destroyed: threads may trace during exit
    return *holder;
}

void WriteStandardError(std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = write(STDERR_FILENO, text.data(), text.size());
        if (n <= 0) return;
        text.remove_prefix(static_cast<size_t>(n));
    }
}

}  // namespace

void SetDebugLevel(int level) { g_level.store(level, std::memory_order_relaxed); }
int DebugLevel() { return g_level.load(std::memory_order_relaxed); }
bool DebugEnabled(int min_level) { return DebugLevel() >= min_level; }

TraceSink SetTraceSink(TraceSink sink) {
    SinkHolder& holder = TheSink();
    std::lock_guard<std::mutex> guard(holder.mutex);
    std::swap(holder.sink, sink);
    return sink;
}

void Trace(int min_level, std::string_view text) {
    if (!DebugEnabled(min_level)) return;
    SinkHolder& holder = TheSink();
    std::lock_guard<std::mutex> guard(holder.mutex);
    if (holder.sink) {
        holder.sink(text);
    } else {
        WriteStandardError(text);
    }
}

void TraceSourceLine(int min_level, std::string_view unit, int line) {
    if (!DebugEnabled(min_level)) return;
    std::string text = CurrentLocalTimeText();
    text += ' ';
    text += unit;
    text += " line ";
    text += std::to_string(line);
    text += '\n';
    Trace(min_level, text);
}

}  // namespace platform::log
