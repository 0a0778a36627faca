#pragma once
// The demo's machine: under the machine root ($VANTREL_ROOT), the registry's Setup key, the
// program directory with its settings and the database VTLDBASE.MDB, the services "vtlsrv" and "Vtldbase" registered with the
// programs beside this one, and the engine's recording of the blocks it reads (which tells the
// demo how far the engine has got).

#include <optional>
#include <string>

namespace demo {

struct MachineSetup {
    std::string program_directory;  // absolute
    std::string pcap_file;          // absolute; empty for a live interface
    std::string interface_name;     // the live interface; empty for a pcap file
    std::optional<std::string> subnets;  // the registry's `Subnets` text; none: detected
    // The medium of a played capture, from its link type (the Setup key's `TokenRing` and `FDDI`,
    // which the driver host and the engine both read); a live interface is Ethernet.
    bool token_ring = false;
    bool fddi = false;
};

// The playback script in the program directory and the recording it names there.
inline constexpr char kRecordScript[] = "demo-record.ini";
inline constexpr char kRecordingFile[] = "demo-blocks.rec";

// The settings file: the default one (resources/vtldata.ini) when the program directory has none
// yet, then, whether new or kept, the settings that keep a played or live capture's network
// unprobed and untouched: no node-status queries, reverse look-ups or name-binding look-ups
// ([Name Discovery] "Active Queries" and [VTLDATA] "EnableDNSQuery"), no route tracing
// ([Network Map] "Map Locals", "Map Sites"), no messenger notices ("SendBlockMessage"), and the
// recording's script.
bool WriteDemoSettings(const std::string& program_directory, std::string* error);

// The whole machine, with the web reports' templates and the port and card maker lists
// (ipport.ini, ipxport.ini, advendor.ini) in the program directory and the templates' images
// under its document root htdocs/; files a kept machine already has stay as they are. False with
// a reason when a part of it cannot be made.
bool SetUpMachine(const MachineSetup& setup, std::string* error);

// The recording's path, from the Setup key's program directory.
std::string RecordingPath();
std::string ProgramDirectory();

}  // namespace demo
