#include "platform/log/event_log.h"

#include <syslog.h>

#include <cstdio>
#include <mutex>

#include "platform/log/log_line.h"

namespace platform::log {
namespace {

struct Capture {
    std::mutex mutex;
    bool active = false;
    std::vector<EventLogEntry> entries;
};
Capture& TheCapture() {
    static auto* capture = new Capture;
    return *capture;
}

}  // namespace

void WriteEventLog(std::string_view source, uint32_t code, std::span<const std::string> strings) {
    {
        Capture& capture = TheCapture();
        std::lock_guard<std::mutex> guard(capture.mutex);
        if (capture.active) {
            capture.entries.push_back(EventLogEntry{
                std::string(source), code,
                std::vector<std::string>(strings.begin(), strings.end())});
            return;
        }
    }
    char code_text[16];
    std::snprintf(code_text, sizeof(code_text), "0x%08X", code);
    std::string message(source);
    message += ": event ";
    message += code_text;
    for (const std::string& s : strings) {
        message += ": ";
        message += OneLineText(s);
    }
    // The text goes as an argument, never as the format.
    syslog(LOG_DAEMON | LOG_ERR, "%s", message.c_str());
}

EventLogCapture::EventLogCapture() {
    Capture& capture = TheCapture();
    std::lock_guard<std::mutex> guard(capture.mutex);
    capture.active = true;
    capture.entries.clear();
}

EventLogCapture::~EventLogCapture() {
    Capture& capture = TheCapture();
    std::lock_guard<std::mutex> guard(capture.mutex);
    capture.active = false;
    capture.entries.clear();
}

std::vector<EventLogEntry> EventLogCapture::Entries() const {
    Capture& capture = TheCapture();
    std::lock_guard<std::mutex> guard(capture.mutex);
    return capture.entries;
}

}  // namespace platform::log
