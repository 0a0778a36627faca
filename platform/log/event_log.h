#pragma once
// The system event log, kept in syslog: entries of a source (the capture driver) with an event
// code and insertion strings. While a test holds an EventLogCapture, entries go to it instead.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::log {

struct EventLogEntry {
    std::string source;
    uint32_t code = 0;
    std::vector<std::string> strings;

    friend bool operator==(const EventLogEntry&, const EventLogEntry&) = default;
};

void WriteEventLog(std::string_view source, uint32_t code, std::span<const std::string> strings);

// Collects the entries written while it lives (one at a time).
class EventLogCapture {
public:
    EventLogCapture();
    ~EventLogCapture();
    EventLogCapture(const EventLogCapture&) = delete;
    EventLogCapture& operator=(const EventLogCapture&) = delete;

    std::vector<EventLogEntry> Entries() const;
};

}  // namespace platform::log
