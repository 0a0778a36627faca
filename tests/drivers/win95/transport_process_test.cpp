// The use count across processes: a second process's init is refused while the first holds its
// share, and succeeds once the first has exited or unloaded the library. Both use the offline
// adapter of the driver host's registry values.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>

#include "drivers/win95/orb_exports.h"
#include "include/capture/transport_status.h"
#include "platform/capture/offline_settings.h"
#include "platform/fs/machine_root.h"
#include "platform/process/child_process.h"
#include "tests/drivers/win95/transport_fixture.h"
#include "tests/platform/capture/pcap_fixture.h"

namespace {

using platform::process::ChildProcess;
using transport_test::AddressTexts;
using transport_test::TransportTest;

class TransportProcessTest : public TransportTest {
protected:
    void SetUp() override {
        const std::string file = machine_root_.Root() + "/play.pcap";
        capture_test::WriteBytes(file, capture_test::PcapFile(1, {{1, 0, capture_test::EthernetFrame(60, 0x0800), 0}}));
        machine_root_.SetSetupString(platform::capture::kAdapterPcapFileValue, file);
    }

    // Runs the probe; its "<result> <status>", or "none" when it wrote nothing.
    std::string Probe(ChildProcess& probe, bool hold) {
        const std::string result = machine_root_.Root() + "/probe" + std::to_string(++probes_);
        std::vector<std::string> args{result};
        if (hold) args.push_back("hold");
        if (probe.Start(platform::fs::BesideExecutable("transport_probe"), args) != 0) return "not started";
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < limit) {
            std::ifstream in(result);
            std::string text;
            if (std::getline(in, text)) return text;
            if (probe.Wait(20) == ChildProcess::WaitResult::kEnded) {
                std::ifstream again(result);
                return std::getline(again, text) ? text : "none";
            }
        }
        return "none";
    }
    std::string Probe(bool hold = false) {
        ChildProcess probe;
        const std::string text = Probe(probe, hold);
        probe.Wait();
        return text;
    }

    int probes_ = 0;
};

TEST_F(TransportProcessTest, AnotherProcessIsRefusedWhileTheFirstHoldsItsShare) {
    ChildProcess first;
    ASSERT_EQ(Probe(first, true), "1 0");

    AddressTexts texts("untouched");
    std::uint32_t status = 0;
    EXPECT_EQ(transport::OrbInit(texts.texts, &status), 0);
    EXPECT_EQ(status, capture::TRANSPORT_ALREADY_ACTIVE);
    transport::OrbDeinit();

    // Its share ends with it, without an OrbDeinit.
    first.End();
    first.Wait();
    ASSERT_EQ(transport::OrbInit(texts.texts, &status), 1);
    EXPECT_EQ(status, 0u);
    transport::OrbDeinit();
}

TEST_F(TransportProcessTest, AFailedInitHoldsItsShareUntilItsOrbDeinit) {
    SetInterfaces({});
    AddressTexts texts;
    std::uint32_t status = 0;
    EXPECT_EQ(transport::OrbInit(texts.texts, &status), 0);
    EXPECT_EQ(status, capture::TRANSPORT_NO_MSTCP_ADAPTER);
    EXPECT_EQ(Probe(), "0 8");
    transport::OrbDeinit();
    EXPECT_EQ(Probe(), "1 0") << "the probe ended without OrbDeinit and its share went with it";
}

TEST_F(TransportProcessTest, UnloadingTheLibraryEndsTheProcessesShare) {
    void* library = dlopen(platform::fs::BesideExecutable(transport::kTransportLibraryName).c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto init = reinterpret_cast<OrbInitFunction>(dlsym(library, "OrbInit"));
    ASSERT_NE(init, nullptr);
    AddressTexts texts;
    std::uint32_t status = 0;
    init(texts.texts, &status);  // opened or not (the machine's own interfaces), the share is held
    EXPECT_EQ(Probe(), "0 8");
    dlclose(library);
    EXPECT_EQ(Probe(), "1 0");
}

}  // namespace
