// The library's load: the Setup key first (the program directory becomes the current directory),
// then the engine log and the temporary directory, then the settings every Part reads.

#include "engine/core/engine_load.h"

#include <atomic>
#include <string>

#include "engine/actions/block_actions_state.h"
#include "engine/categories/category_table.h"
#include "engine/core/engine_log.h"
#include "engine/core/engine_settings.h"
#include "engine/core/engine_strings.h"
#include "engine/core/setup_registry.h"
#include "engine/core/temp_directory.h"
#include "engine/netmap/network_map_seam.h"
#include "include/password/builtin_values.h"
#include "platform/fs/file_system.h"
#include "platform/log/event_log.h"
#include "platform/profile/profile.h"
#include "platform/runtime/clock.h"

namespace engine {
namespace {

std::atomic<bool> g_loaded{false};

constexpr char kSettingsFileName[] = "vtldata.ini";
constexpr char kLogFileName[] = "vtldata.log";
constexpr size_t kMaxPath = 260;

int NumberOr(const SetupRegistry& setup, const char* name, int fallback) {
    const std::optional<uint32_t> v = setup.Number(name);
    return v ? static_cast<int>(*v) : fallback;
}

std::string JoinDirectory(const std::string& directory, const char* name) {
    if (directory.empty()) return name;
    const char last = directory.back();
    return (last == '/' || last == '\\') ? directory + name : directory + "/" + name;
}

void ReadRegistryValues(const SetupRegistry& setup, EngineSettings& s) {
    s.IPX = NumberOr(setup, "IPX", 1);
    s.AT = NumberOr(setup, "AT", 1);
    s.EmailSubject = NumberOr(setup, "Email Subject", 0);
    s.HttpOnly = NumberOr(setup, "HttpOnly", 0);
    s.TokenRing = NumberOr(setup, "TokenRing", 0);
    s.FDDI = NumberOr(setup, "FDDI", 0);
    s.Medium = MediumFromSettings(s.TokenRing, s.FDDI);
    s.AdapterName = setup.String("AdapterName", 255).value_or("");
    s.AdapterIP = setup.String("AdapterIP", 19).value_or("");
    const std::optional<std::string> intranet = setup.String("IncludeIntranet", 255);
    s.IncludeIntranet = intranet ? IncludeIntranetFromText(*intranet) : true;
    s.MultiCPU = NumberOr(setup, "MultiCPU", 1);
    s.SendHttpBlockMessage = NumberOr(setup, "SendHttpBlockMessage", 1);
}

void ReadSettingsFile(const platform::profile::Profile& ini, EngineSettings& s) {
    const char* v = "VTLDATA";
    s.SpoofingAllowed = ini.GetInt(v, "SpoofingAllowed", 1);
    s.ShowLastData = ini.GetInt(v, "ShowLastData", 0);
    s.EnableDNSQuery = ini.GetInt(v, "EnableDNSQuery", 1);
    s.DisplayDynamicIPXSockets = ini.GetInt(v, "DisplayDynamicIPXSockets", 0);
    s.NetSize = ini.GetInt(v, "NetSize", 0);
    s.LogBlocking = ini.GetInt(v, "LogBlocking", 0);
    s.SendBlockMessage = ini.GetInt(v, "SendBlockMessage", 1);
    s.StandardBlocking = ini.GetInt(v, "StandardBlocking", 1);
    s.ResetServer = ini.GetInt(v, "ResetServer", 0);
    s.BlockMessageInterval = ini.GetInt(v, "BlockMessageInterval", 120);
    s.DBTimeInterval = DBTimeIntervalFromSetting(ini.GetInt(v, "DBTimeInterval", 900));
    s.ReadOnlyMode = ini.GetInt(v, "ReadOnlyMode", 0);
    s.BlockOnlyMode = ini.GetInt(v, "BlockOnlyMode", 0);
    s.PolicyServerAddress = ini.GetString(v, "PolicyServerAddress", "");
    s.LearnPolicyServer = ini.GetInt(v, "LearnPolicyServer", 0);

    s.NetworkMapExpire = ini.GetInt("Network Map", "Expire", 30);
    s.RatingsLastUpdate = static_cast<uint32_t>(ini.GetInt("Ratings", "LastUpdate", 0));
    s.RatingsNextUpdate = static_cast<uint32_t>(ini.GetInt("Ratings", "NextUpdate", 0));
    const char* n = "Name Discovery";
    s.NameDiscoverySAP = ini.GetInt(n, "SAP", 1);
    s.NameDiscoveryAppleTalk = ini.GetInt(n, "AppleTalk", 1);
    s.NameDiscoveryDNS = ini.GetInt(n, "DNS", 1);
    s.NameDiscoveryDHCP = ini.GetInt(n, "DHCP", 1);
    s.NameDiscoveryNetBIOSMachine = ini.GetInt(n, "NetBIOS Machine", 1);
    s.NameDiscoveryNTDomainUser = ini.GetInt(n, "NT Domain User", 1);
    s.NameDiscoveryNetBIOSUser = ini.GetInt(n, "NetBIOS User", 1);
    s.NameDiscoveryNetWareUser = ini.GetInt(n, "NetWare User", 1);
    s.PlaybackScript = PlaybackScriptPath(ini.GetString("Playback", "Script", ""));
}

}  // namespace

bool LoadEngine() {
    RegisterEngineStrings();
    EngineSettings& s = Settings();

    SetupRegistry setup;
    if (!setup.Open()) {
        // No program directory, so no engine log yet: the system log hears of it.
        const std::string why = std::string("Setup key ") + kSetupKey +
                                " cannot be opened, error " + std::to_string(setup.error());
        platform::log::WriteEventLog(kEngineStrings, 1, {&why, 1});
        g_loaded = false;
        return false;
    }

    if (std::optional<std::string> dir = setup.String("Program Directory", kMaxPath)) {
        s.ProgramDirectory = *dir;
        platform::fs::ChangeDirectory(*dir);
    }
    const std::string current = platform::fs::CurrentDirectory();
    SetEngineLogPath(JoinDirectory(s.ProgramDirectory.empty() ? current : s.ProgramDirectory,
                                   kLogFileName));
    EmptyEngineLog();
    WriteLog("VTLDATA startup " + std::to_string(platform::runtime::TickCount()) + " ms");
    WriteLog(current);
    InstallModuleLogHook();
    password::LogBuiltinValueWarnings();
    MakeEngineTempDirectory();

    s.SettingsFile = JoinDirectory(s.ProgramDirectory, kSettingsFileName);
    ReadRegistryValues(setup, s);
    const platform::profile::Profile ini(s.SettingsFile);
    ReadSettingsFile(ini, s);
    NetworkMapSeam().LoadNetworkMapSettings();
    NetworkMapSeam().LoadTrafficTypes(s.SettingsFile);
    EngineCategoryTable().Load(s.SettingsFile, "");
    LoadBlockActions();

    g_loaded = true;
    return true;
}

bool EngineLoaded() { return g_loaded; }

void ReadDatabaseSettings() {
    EngineSettings& s = Settings();
    const platform::profile::Profile ini(s.SettingsFile);
    s.MainDBExpire = ini.GetInt("Database", "Main DB Expire", 0);
    s.MainDBSize = ini.GetInt("Database", "Main DB Size", -1);
    s.UserQueryInterval = UserQueryIntervalFromSetting(ini.GetInt("Database", "User Query Interval", 3600));
}

bool ReadSubnetsValue(std::string* text) {
    SetupRegistry setup;
    if (!setup.Open()) return false;
    std::optional<std::string> value = setup.String("Subnets", SIZE_MAX);
    if (!value) return false;
    *text = std::move(*value);
    return true;
}

void ForgetEngineLoad() {
    g_loaded = false;
    ResetSettings();
    SetEngineLogPath("");
}

}  // namespace engine
