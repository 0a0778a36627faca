#pragma once
// The settings the engine reads once at load (the Setup registry key and vtldata.ini's [VTLDATA]
// and the few other keys named below), and the [Database] keys QsnVtlDataInit reads. Every Part of
// the engine reads its settings from here; fields are named after their keys. Later Parts add
// their keys here. Settings that the engine changes while it runs are atomic.

#include <atomic>
#include <cstdint>
#include <string>

namespace engine {

// A setting that one engine thread may change while others read it.
template <typename T>
class SharedSetting {
public:
    SharedSetting(T value = T()) : value_(value) {}  // NOLINT: reads like the plain value
    SharedSetting(const SharedSetting& other) : value_(other.load()) {}
    SharedSetting& operator=(const SharedSetting& other) {
        value_.store(other.load(), std::memory_order_relaxed);
        return *this;
    }
    SharedSetting& operator=(T value) {
        value_.store(value, std::memory_order_relaxed);
        return *this;
    }
    operator T() const { return load(); }  // NOLINT
    T load() const { return value_.load(std::memory_order_relaxed); }

private:
    std::atomic<T> value_;
};

// The medium code the decoder, name discovery and the blocking actions use.
enum MediumCode : int { kMediumEthernet = 1, kMediumTokenRing = 2, kMediumFddi = 4 };

struct EngineSettings {
    // Registry, HKLM "SOFTWARE\Orbisal\Vantrel\Setup".
    std::string ProgramDirectory;  // empty: the current directory was kept
    int IPX = 1;
    int AT = 1;
    int EmailSubject = 0;  // "Email Subject"
    int HttpOnly = 0;
    int TokenRing = 0;
    int FDDI = 0;
    std::string AdapterName;
    std::string AdapterIP;
    bool IncludeIntranet = true;  // false only when the text reads 0
    int MultiCPU = 1;
    int SendHttpBlockMessage = 1;
    int Medium = kMediumEthernet;  // from TokenRing and FDDI; FDDI wins

    // vtldata.ini [VTLDATA].
    int SpoofingAllowed = 1;
    SharedSetting<int> ShowLastData = 0;  // forced to 1 when capture does not run
    int EnableDNSQuery = 1;
    int DisplayDynamicIPXSockets = 0;
    int NetSize = 0;
    int LogBlocking = 0;
    int SendBlockMessage = 1;
    int StandardBlocking = 1;
    int ResetServer = 0;
    int BlockMessageInterval = 120;
    uint32_t DBTimeInterval = 900;       // at least 60
    SharedSetting<int> ReadOnlyMode = 0; // set when the database cannot be opened
    int BlockOnlyMode = 0;
    std::string PolicyServerAddress;
    int LearnPolicyServer = 0;  // 1: an announcement may name the policy server

    // vtldata.ini, other sections read at load.
    int NetworkMapExpire = 30;  // [Network Map] Expire
    uint32_t RatingsLastUpdate = 0;  // [Ratings] LastUpdate
    uint32_t RatingsNextUpdate = 0;  // [Ratings] NextUpdate
    int NameDiscoverySAP = 1;        // [Name Discovery] SAP
    int NameDiscoveryAppleTalk = 1;
    int NameDiscoveryDNS = 1;
    int NameDiscoveryDHCP = 1;
    int NameDiscoveryNetBIOSMachine = 1;  // "NetBIOS Machine"
    int NameDiscoveryNTDomainUser = 1;    // "NT Domain User"
    int NameDiscoveryNetBIOSUser = 1;     // "NetBIOS User"
    int NameDiscoveryNetWareUser = 1;     // "NetWare User"
    std::string PlaybackScript;           // [Playback] Script, a bare name made ".\" + name

    // vtldata.ini [Database], read by QsnVtlDataInit.
    int MainDBExpire = 0;             // "Main DB Expire"
    int MainDBSize = -1;              // "Main DB Size"
    int UserQueryInterval = 3600;     // "User Query Interval", at least 300

    // The settings file: vtldata.ini in the program directory.
    std::string SettingsFile;
};

// The engine-wide settings.
EngineSettings& Settings();

// Back to the defaults above (tests).
void ResetSettings();

// The rules applied to values as they are read.
uint32_t DBTimeIntervalFromSetting(int value);     // below 60 -> 60
int UserQueryIntervalFromSetting(int value);       // below 300 -> 300
int MediumFromSettings(int token_ring, int fddi);  // FDDI wins over Token Ring
// A playback script that names neither a folder (backslash) nor a drive (colon) lies in the
// program directory.
std::string PlaybackScriptPath(const std::string& value);
// IncludeIntranet is a decimal text; only a text that reads 0 turns the counting off.
bool IncludeIntranetFromText(const std::string& text);

// The number of packet-analysis threads: MultiCPU, at least 1; beyond the processor count the
// smaller of that count and 2; never more than the capture source's two buffer sets.
int AnalysisThreadCount(int multi_cpu, int processors);

}  // namespace engine
