#pragma once
// The registry values, under the Setup key beside `AdapterName`, that make a pcap file the
// adapter of the capture driver (and of the Windows 95 capture stand-in) in place of a network
// interface: "AdapterPcapFile" names the file (absolute, or relative to the machine root) and
// "AdapterPcapPaced" (DWORD, default 0) plays its frames at the pace of their timestamps instead
// of as fast as the reader takes them.

#include <optional>
#include <string>

namespace platform::capture {

inline constexpr const char* kAdapterPcapFileValue = "AdapterPcapFile";
inline constexpr const char* kAdapterPcapPacedValue = "AdapterPcapPaced";
// Where an offline adapter appends the frames written to it, in the machine root's run/ folder.
inline constexpr const char* kSentFramesFileName = "OrbisalVR01-sent.pcap";

struct OfflineAdapterSettings {
    std::string pcap_file;  // absolute
    bool paced = false;
};

// None when no pcap file is configured (the adapter is a network interface).
std::optional<OfflineAdapterSettings> ReadOfflineAdapterSettings();

// The machine root's run/ folder's file of frames written to an offline adapter.
std::string SentFramesPath();

}  // namespace platform::capture
