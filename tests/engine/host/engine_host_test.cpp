// The engine library loaded by name under a host, as the service host and the console run it.

#include "tests/engine/host/engine_host.h"

#include "dblib/vtldbase_schema.h"
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "include/capture/device_protocol.h"
#include "tests/support/capture/fake_capture_device.h"
#include "tests/support/machine_root.h"

namespace {

using engine_test::EngineHost;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class EngineHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        original_dir_ = std::filesystem::current_path();
        EngineHost::ClearReports();
        // The database as the database tools make it: the engine only opens its identity tables.
        ASSERT_EQ(dblib::CreateDatabase(root_.ProgramDir() + "/VTLDBASE.MDB"), platform::dao::kOk);
    }
    void TearDown() override {
        host_.Unload();
        std::filesystem::current_path(original_dir_);
    }
    void LoadOrFail() { ASSERT_TRUE(host_.Load()) << host_.error(); }
    std::string Log() const { return ReadFile(root_.ProgramDir() + "/vtldata.log"); }

    test_support::ScopedMachineRoot root_;
    EngineHost host_;
    std::filesystem::path original_dir_;
};

Subnet Net(uint32_t address, uint32_t mask, uint32_t flag) { return Subnet{address, mask, flag}; }

TEST_F(EngineHostTest, StartsAndStopsTheEngine) {
    root_.SetSetupString("Subnets", "0:1a8c0:ffffff");
    // The machine serves its capture device, as a running driver host does.
    test_support::FakeCaptureDevice device(capture::DeviceSocketPath());
    ASSERT_TRUE(device.Start());
    LoadOrFail();
    EXPECT_EQ(host_.Start(), 1);
    while (Log().find("VTLDATA initialization done ") == std::string::npos) usleep(1000);
    host_.Stop();
    const std::string log = Log();
    EXPECT_NE(log.find(":VTLDATA startup "), std::string::npos) << log;
    EXPECT_TRUE(EngineHost::Reports().empty());
    host_.Stop();  // a second call returns at once
}

TEST_F(EngineHostTest, WithoutSubnetsTheStartGivesMinusOne) {
    root_.SetSetupString("AdapterName", "vtl-no-such-adapter");
    LoadOrFail();
    EXPECT_EQ(host_.Start(), -1);
    host_.Stop();
    EXPECT_NE(Log().find(":Adapter not found\n"), std::string::npos);
    EXPECT_EQ(Log().find("initialization done"), std::string::npos);
}

TEST_F(EngineHostTest, MissingSetupKeyMakesEveryExportFail) {
    ASSERT_EQ(platform::registry::Key::Delete(platform::registry::kSetupKey),
              platform::fs::Error::kSuccess);
    LoadOrFail();
    EngineInitBlock block{nullptr, 4, 0, 0, -1, &EngineHost::Callback};
    EXPECT_EQ(host_.QsnVtlDataInit(&block), 0);
    host_.Stop();
    EXPECT_EQ(host_.Start(), 0);
    const auto reports = EngineHost::Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].text, "Failed to initialize network monitor");
    EXPECT_EQ(reports[0].type, NotifyFatal);
    host_.Stop();
}

TEST_F(EngineHostTest, TimeSlicesFollowDBTimeInterval) {
    root_.WriteSettings("[VTLDATA]\nDBTimeInterval=30\n");
    LoadOrFail();
    EXPECT_EQ(host_.QSN_DB_TIMESTAMP(125), 120u);  // the floor makes slices of 60 seconds
    EXPECT_EQ(host_.QSN_DB_TIMEDURATION(125), 5u);
    EXPECT_EQ(host_.QSN_DB_TIMEDURATION(120), 60u);  // a boundary is a whole slice
}

TEST_F(EngineHostTest, DefaultSlicesAreFifteenMinutes) {
    LoadOrFail();
    EXPECT_EQ(host_.QSN_DB_TIMESTAMP(1799), 900u);
    EXPECT_EQ(host_.QSN_DB_TIMEDURATION(1800), 900u);
}

TEST_F(EngineHostTest, SubnetExports) {
    root_.SetSetupString("AdapterName", "vtl-no-such-adapter");
    LoadOrFail();
    const Subnet in[] = {Net(0x0a01, 0xffff, 1), Net(0x01a8c0, 0xffffff, 0),
                         Net(0x0a02, 0xffff, 2)};
    EXPECT_EQ(host_.QsnSetSubnets(in, 3), 1);
    Subnet out[3] = {};
    EXPECT_EQ(host_.QsnGetSubnets(out, 1), 3);
    EXPECT_EQ(out[0].address, 0x01a8c0u);
    EXPECT_EQ(out[1].address, 0u);  // no room was given
    EXPECT_EQ(host_.QsnGetSubnets(out, 3), 3);
    EXPECT_EQ(out[1].flag, 2u);
    EXPECT_EQ(out[2].flag, 1u);
    EXPECT_EQ(host_.QsnLookupSubnets(out, 3), 0);
    EXPECT_EQ(host_.QsnSetSubnets(nullptr, 2), 0);
}

TEST_F(EngineHostTest, DatabasePasswordWithoutAStatisticsFile) {
    LoadOrFail();
    EXPECT_EQ(host_.QsnIsCorrectDBPassword(""), 1);
    EXPECT_EQ(host_.QsnIsCorrectDBPassword(nullptr), 1);
    EXPECT_EQ(host_.QsnIsCorrectDBPassword("secret"), 0);
}

}  // namespace
