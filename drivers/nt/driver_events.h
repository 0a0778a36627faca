#pragma once
// The capture driver's start-up events: each failing step writes the adapters it walked and one
// summary entry to the event log, and the load fails with the status that the step's event code
// maps to.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace driver {

using NtStatus = std::uint32_t;

// The event log source of the driver's entries.
inline constexpr char kEventSource[] = "vtlsrv";

// Event codes of the start-up steps.
inline constexpr std::uint32_t kEventBindList = 102;        // the interface list cannot be read
inline constexpr std::uint32_t kEventAdapterDetails = 105;  // an interface's address details cannot be read
inline constexpr std::uint32_t kEventCreateDevice = 107;    // the device socket cannot be made
inline constexpr std::uint32_t kEventRegisterProtocol = 108;  // the capture handle cannot be made
inline constexpr std::uint32_t kEventOpenAdapter = 109;
inline constexpr std::uint32_t kEventFrameSize = 110;
inline constexpr std::uint32_t kEventPromiscuous = 111;
inline constexpr std::uint32_t kEventPacketPool = 112;
inline constexpr std::uint32_t kEventBufferPool = 113;
inline constexpr std::uint32_t kEventPacket = 114;
inline constexpr std::uint32_t kEventPacketMemory = 115;
inline constexpr std::uint32_t kEventBufferDescriptor = 116;

// The status of every per-adapter entry.
inline constexpr NtStatus kAdapterEntryStatus = 0xC0000033;
// The load status of a start-up that fails before any event is logged (no adapter to bind).
inline constexpr NtStatus kStatusNoAdapter = 0xC0000001;

inline constexpr std::size_t kMaxAdapterEntries = 8;
inline constexpr std::size_t kMaxEntryText = 49;

// The status an event code maps to (101 to 116); 0 for any other code.
NtStatus EventStatus(std::uint32_t code);
// The place that identifies a logged step in the summary; 0 for a code no step logs.
std::uint32_t EventPlace(std::uint32_t code);

// "name,EnableDHCP" and, when an address was read, ",address"; at most 49 characters.
std::string AdapterEntryText(std::string_view name, std::uint32_t enable_dhcp, std::string_view address);
// "code,place,STATUS,walked,selected,name" with the status in upper-case hexadecimal; at most 49
// characters.
std::string SummaryText(std::uint32_t code, std::uint32_t place, NtStatus status, std::uint32_t walked,
                        std::uint32_t selected, std::string_view configured);

// The adapters the walk saw and the events logged so far.
class DriverEventLog {
public:
    void ClearAdapters();
    // Counts an adapter walked and keeps its text while fewer than 8 are kept.
    void RecordAdapter(std::string text);
    void SetSelected(std::uint32_t number) { selected_ = number; }
    // What the summary names as configured: `AdapterName`, or `AdapterIP` without one.
    void SetConfigured(std::string text) { configured_ = std::move(text); }

    // Writes every kept adapter's entry, then the summary, and makes the code's status the load
    // status.
    void LogDriverEvent(std::uint32_t code, std::uint32_t place);
    void LogDriverEvent(std::uint32_t code) { LogDriverEvent(code, EventPlace(code)); }

    const std::vector<std::string>& adapters() const { return adapters_; }
    std::uint32_t walked() const { return walked_; }
    std::uint32_t selected() const { return selected_; }
    // 0 until an event was logged.
    NtStatus load_status() const { return load_status_; }
    std::uint32_t last_code() const { return last_code_; }

private:
    std::vector<std::string> adapters_;
    std::uint32_t walked_ = 0;
    std::uint32_t selected_ = 0;
    std::string configured_;
    NtStatus load_status_ = 0;
    std::uint32_t last_code_ = 0;
};

}  // namespace driver
