// The settings read at load and by QsnVtlDataInit: defaults, the registry, vtldata.ini.

#include <sys/stat.h>

#include <atomic>
#include <filesystem>

#include "engine/core/engine_load.h"
#include "engine/core/engine_settings.h"
#include "engine/core/temp_directory.h"
#include "include/password/builtin_values.h"
#include "platform/fs/file_system.h"
#include "tests/engine/support/engine_fixture.h"

namespace {

using engine_test::EngineTest;
using engine_test::Reports;

class EngineLoad : public EngineTest {};

TEST_F(EngineLoad, DefaultsWithoutValuesOrSettingsFile) {
    ASSERT_TRUE(Load());
    const engine::EngineSettings& s = engine::Settings();
    EXPECT_EQ(s.ProgramDirectory, root().ProgramDir());
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(root().ProgramDir()));
    EXPECT_EQ(s.IPX, 1);
    EXPECT_EQ(s.AT, 1);
    EXPECT_EQ(s.EmailSubject, 0);
    EXPECT_EQ(s.HttpOnly, 0);
    EXPECT_EQ(s.Medium, engine::kMediumEthernet);
    EXPECT_EQ(s.AdapterName, "");
    EXPECT_EQ(s.AdapterIP, "");
    EXPECT_TRUE(s.IncludeIntranet);
    EXPECT_EQ(s.MultiCPU, 1);
    EXPECT_EQ(s.SendHttpBlockMessage, 1);
    EXPECT_EQ(s.SpoofingAllowed, 1);
    EXPECT_EQ(s.ShowLastData, 0);
    EXPECT_EQ(s.EnableDNSQuery, 1);
    EXPECT_EQ(s.DisplayDynamicIPXSockets, 0);
    EXPECT_EQ(s.NetSize, 0);
    EXPECT_EQ(s.LogBlocking, 0);
    EXPECT_EQ(s.SendBlockMessage, 1);
    EXPECT_EQ(s.StandardBlocking, 1);
    EXPECT_EQ(s.ResetServer, 0);
    EXPECT_EQ(s.BlockMessageInterval, 120);
    EXPECT_EQ(s.DBTimeInterval, 900u);
    EXPECT_EQ(s.ReadOnlyMode, 0);
    EXPECT_EQ(s.BlockOnlyMode, 0);
    EXPECT_EQ(s.PolicyServerAddress, "");
    EXPECT_EQ(s.NetworkMapExpire, 30);
    EXPECT_EQ(s.RatingsLastUpdate, 0u);
    EXPECT_EQ(s.RatingsNextUpdate, 0u);
    EXPECT_EQ(s.NameDiscoverySAP + s.NameDiscoveryAppleTalk + s.NameDiscoveryDNS +
                  s.NameDiscoveryDHCP + s.NameDiscoveryNetBIOSMachine +
                  s.NameDiscoveryNTDomainUser + s.NameDiscoveryNetBIOSUser +
                  s.NameDiscoveryNetWareUser,
              8);
    EXPECT_EQ(s.PlaybackScript, "");

    engine::ReadDatabaseSettings();
    EXPECT_EQ(s.MainDBExpire, 0);
    EXPECT_EQ(s.MainDBSize, -1);
    EXPECT_EQ(s.UserQueryInterval, 3600);
}

TEST_F(EngineLoad, RegistryValues) {
    root().SetSetupDword("IPX", 0);
    root().SetSetupDword("AT", 0);
    root().SetSetupDword("Email Subject", 1);
    root().SetSetupDword("TokenRing", 1);
    root().SetSetupDword("FDDI", 1);
    root().SetSetupDword("MultiCPU", 2);
    root().SetSetupDword("SendHttpBlockMessage", 0);
    root().SetSetupString("AdapterName", "eth1");
    root().SetSetupString("AdapterIP", "192.168.1.7");
    root().SetSetupString("IncludeIntranet", "0");
    ASSERT_TRUE(Load());
    const engine::EngineSettings& s = engine::Settings();
    EXPECT_EQ(s.IPX, 0);
    EXPECT_EQ(s.AT, 0);
    EXPECT_EQ(s.EmailSubject, 1);
    EXPECT_EQ(s.Medium, engine::kMediumFddi);
    EXPECT_EQ(s.MultiCPU, 2);
    EXPECT_EQ(s.SendHttpBlockMessage, 0);
    EXPECT_EQ(s.AdapterName, "eth1");
    EXPECT_EQ(s.AdapterIP, "192.168.1.7");
    EXPECT_FALSE(s.IncludeIntranet);
}

TEST_F(EngineLoad, SettingsFileValuesAndRules) {
    root().WriteSettings(
        "[VTLDATA]\nDBTimeInterval=30\nNetSize=250\nBlockOnlyMode=1\nPolicyServerAddress=10.0.0.9\n"
        "BlockMessageInterval=60\n"
        "[Network Map]\nExpire=7\n[Ratings]\nLastUpdate=100\nNextUpdate=200\n"
        "[Name Discovery]\nNetBIOS User=0\n[Playback]\nScript=play.ini\n"
        "[Database]\nUser Query Interval=100\n");
    ASSERT_TRUE(Load());
    const engine::EngineSettings& s = engine::Settings();
    EXPECT_EQ(s.DBTimeInterval, 60u);
    EXPECT_EQ(s.NetSize, 250);
    EXPECT_EQ(s.BlockOnlyMode, 1);
    EXPECT_EQ(s.PolicyServerAddress, "10.0.0.9");
    EXPECT_EQ(s.BlockMessageInterval, 60);
    EXPECT_EQ(s.NetworkMapExpire, 7);
    EXPECT_EQ(s.RatingsLastUpdate, 100u);
    EXPECT_EQ(s.RatingsNextUpdate, 200u);
    EXPECT_EQ(s.NameDiscoveryNetBIOSUser, 0);
    EXPECT_EQ(s.NameDiscoveryNetWareUser, 1);
    EXPECT_EQ(s.PlaybackScript, ".\\play.ini");
    engine::ReadDatabaseSettings();
    EXPECT_EQ(s.UserQueryInterval, 300);
}

TEST_F(EngineLoad, InitBlockTakesExpiryAndSizeFromDatabaseSettingsAndWritesThemBack) {
    root().WriteSettings("[Database]\nMain DB Expire=30\nMain DB Size=5000\n");
    ASSERT_TRUE(Load());
    std::atomic<int> expire{0};
    std::atomic<int> size{0};
    engine::EngineDatabaseSeam().SetLimits = [&](int e, int s) {
        expire = e;
        size = s;
    };
    EngineInitBlock block{nullptr, 4, 0, 0, 0, &Reports::Callback};
    EXPECT_EQ(engine::StartEngine(&block), 1);
    EXPECT_EQ(block.expire_days, 30);
    EXPECT_EQ(block.size_limit, 5000);
    EXPECT_EQ(expire, 30);
    EXPECT_EQ(size, 5000);
}

TEST_F(EngineLoad, InitBlockValuesThatAreSetAreKept) {
    root().WriteSettings("[Database]\nMain DB Expire=30\nMain DB Size=5000\n");
    ASSERT_TRUE(Load());
    EngineInitBlock block{"service", 4, 0, 12, -1, &Reports::Callback};
    EXPECT_EQ(engine::StartEngine(&block), 1);
    EXPECT_EQ(block.expire_days, 12);
    EXPECT_EQ(block.size_limit, -1);
}

TEST_F(EngineLoad, InitBlockWithoutCallbackOrWithTooLongTextFails) {
    ASSERT_TRUE(Load());
    EngineInitBlock no_callback{nullptr, 4, 0, 0, -1, nullptr};
    EXPECT_EQ(engine::StartEngine(&no_callback), 0);
    const std::string long_text(4096, 'x');
    EngineInitBlock long_block{long_text.c_str(), 4, 0, 0, -1, &Reports::Callback};
    EXPECT_EQ(engine::StartEngine(&long_block), 0);
    EXPECT_EQ(engine::StartEngine(nullptr), 0);
    EXPECT_FALSE(engine::EngineStarted());
}

mode_t ModeOf(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return 0;
    return info.st_mode;
}

TEST_F(EngineLoad, TheTemporaryDirectoryIsMadeForTheEngineAloneAndHoldsPrefixedFiles) {
    ASSERT_TRUE(Load());
    const std::string dir = engine::EngineTempDirectory();
    EXPECT_EQ(dir, root().Root() + "/tmp");
    const mode_t mode = ModeOf(dir);
    EXPECT_TRUE(S_ISDIR(mode));
    EXPECT_EQ(mode & 07777, 0700u);

    std::string path;
    ASSERT_EQ(platform::fs::CreateTempFile(dir, "vtl", &path), platform::fs::Error::kSuccess);
    const std::filesystem::path file(path);
    EXPECT_EQ(file.parent_path(), std::filesystem::path(dir));
    EXPECT_EQ(file.filename().string().substr(0, 3), "vtl");
    EXPECT_EQ(file.extension(), ".TMP");
}

TEST_F(EngineLoad, AKeptTemporaryDirectoryIsClosedToOthersAgain) {
    const std::string dir = root().Root() + "/tmp";
    ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(dir.c_str(), 0777), 0);
    ASSERT_TRUE(Load());
    EXPECT_EQ(ModeOf(dir) & 07777, 0700u);
}

TEST_F(EngineLoad, ATemporaryDirectoryThatCannotBeMadeIsLoggedAndTheLoadGoesOn) {
    const std::string target = root().Root() + "/elsewhere";
    ASSERT_EQ(::mkdir(target.c_str(), 0755), 0);
    std::filesystem::create_directory_symlink(target, root().Root() + "/tmp");
    ASSERT_TRUE(Load());
    EXPECT_NE(Log().find("VTLDATA line"), std::string::npos);
    EXPECT_EQ(ModeOf(target) & 07777, 0755u);  // a link is never followed to change another directory
}

// A record-file key other than the built-in one is said in the engine's log at load: ratings
// files from the server would be unreadable. The built-in key says nothing.
TEST_F(EngineLoad, ANonDefaultRecordFileKeyIsLoggedAtLoad) {
    ASSERT_TRUE(Load());
    EXPECT_EQ(Log().find("RecordFileKey"), std::string::npos) << Log();
    engine::ForgetEngineLoad();
    root().SetSetupDword("RecordFileKey", 0x01020304u);
    ASSERT_TRUE(Load());
    const std::string log = Log();
    const std::size_t at = log.find(std::string(":") + password::kRecordFileKeyWarning + "\n");
    EXPECT_NE(at, std::string::npos) << log;
    EXPECT_EQ(log.find("RecordFileKey", at + 2), std::string::npos) << "once: " << log;
    EXPECT_EQ(log.find("DigestStart"), std::string::npos) << log;
}

}  // namespace
