// The engine's Windows 95 branch of the capture source over stand-ins of the transport library:
// the messages of a missing library or export and of a failing OrbInit, the address texts that
// set the local address and the reported network either way, the channel through the library,
// and the library unloaded whenever capture does not run or has ended.
#include <dlfcn.h>

#include <fstream>
#include <iterator>
#include <string>

#include "engine/capture/capture_source.h"
#include "engine/capture/transport_source.h"
#include "engine/net/local_addresses.h"
#include "engine/net/subnet_detection.h"
#include "include/capture/transport_status.h"
#include "platform/fs/machine_root.h"
#include "tests/engine/capture/capture_fixture.h"

namespace {

using capture_test::CaptureTest;
using capture_test::Ip;
using engine_test::Reports;

const char kMsg20[] = "Unable to locate vtltrnsp.dll. Monitoring features are not active.";
const char kMsg30[] = "Unable to load driver: Unknown error. Monitoring features are disabled.";

class TransportSourceTest : public CaptureTest {
protected:
    void SetUp() override {
        CaptureTest::SetUp();
        platform::runtime::SetMachineFamily(platform::runtime::MachineFamily::kWindows95);
    }

    // The capture source opened with `library` as the transport library.
    bool OpenWith(const std::string& library) {
        engine::CaptureSourceSeam().OpenTransport = [library](engine::CaptureChannel& channel) {
            return engine::OpenTransport(channel, library);
        };
        LoadWithScript("");
        return engine::TheCaptureSource().Open();
    }

    static bool Loaded(const std::string& library) {
        void* handle = dlopen(platform::fs::BesideExecutable(library).c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (handle == nullptr) return false;
        dlclose(handle);
        return true;
    }

    std::string StubCalls() { return Reports::ReadFile(root().Root() + "/stub-calls"); }
};

TEST_F(TransportSourceTest, AMissingLibraryOrExportGivesMessage20) {
    for (const char* library : {"libVtlTrnspAbsent.so", "libVtlTrnspStubNoInit.so", "libVtlTrnspStubNoDeinit.so"}) {
        Reports::Clear();
        EXPECT_FALSE(OpenWith(library)) << library;
        const auto reports = Reports::All();
        ASSERT_EQ(reports.size(), 1u) << library;
        EXPECT_EQ(reports[0].text, kMsg20);
        EXPECT_EQ(reports[0].type, NotifyError);
        EXPECT_FALSE(Loaded(library)) << library << " stays loaded without capture";
        EXPECT_EQ(StubCalls(), "") << "OrbInit is never called";
        engine::TheCaptureSource().Close();
    }
}

TEST_F(TransportSourceTest, AFailingInitGivesMessage31AndItsTextsStillSetTheNetwork) {
    EXPECT_FALSE(OpenWith("libVtlTrnspStubStatus5.so"));
    const auto reports = Reports::All();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].text, std::string("Unable to load driver. ") + capture::TransportStatusEngineText(5) +
                                   ". Monitoring features are disabled.");
    EXPECT_EQ(reports[0].type, NotifyError);
    EXPECT_EQ(StubCalls(), "OrbInit\n") << "OrbDeinit is not called: the library is unloaded instead";
    EXPECT_FALSE(Loaded("libVtlTrnspStubStatus5.so"));

    EXPECT_EQ(engine::LocalAddress(), Ip(192, 168, 7, 9));
    EXPECT_EQ(engine::ReportedTransportNetwork().network, Ip(192, 168, 7, 0));
    EXPECT_EQ(engine::ReportedTransportNetwork().mask, Ip(255, 255, 255, 0));
    Subnet found[4] = {};
    ASSERT_EQ(engine::LookupSubnets(found, 4), 1) << "QsnLookupSubnets finds the reported network";
    EXPECT_EQ(found[0].address, Ip(192, 168, 7, 0));
    EXPECT_EQ(found[0].mask, Ip(255, 255, 255, 0));
    EXPECT_EQ(found[0].flag, 0u);

    std::uint8_t buffer[8192];
    EXPECT_EQ(engine::TheCaptureSource().Read(buffer), 0u);
}

TEST_F(TransportSourceTest, AStatusAboveNineGivesMessage30) {
    EXPECT_FALSE(OpenWith("libVtlTrnspStubStatus12.so"));
    EXPECT_EQ(Reports::Count(kMsg30, NotifyError), 1);
    EXPECT_EQ(Reports::All().size(), 1u);
    EXPECT_EQ(engine::ReportedTransportNetwork().network, 0u) << "no texts, no network";
    EXPECT_EQ(engine::ReportedTransportNetwork().mask, 0u);
}

TEST_F(TransportSourceTest, AnOpenLibraryReadsWritesAndIsUnloadedAtTheClose) {
    ASSERT_TRUE(OpenWith("libVtlTrnspStubOk.so"));
    EXPECT_TRUE(Reports::All().empty());
    EXPECT_TRUE(Loaded("libVtlTrnspStubOk.so"));
    EXPECT_EQ(engine::ReportedTransportNetwork().network, Ip(192, 168, 7, 0));

    std::uint8_t buffer[8192];
    ASSERT_EQ(engine::TheCaptureSource().Read(buffer), 8u);
    EXPECT_EQ(buffer[0], 41);
    const std::uint8_t frame[60] = {};
    EXPECT_TRUE(engine::TheCaptureSource().Write(frame));

    engine::TheCaptureSource().Close();
    EXPECT_EQ(StubCalls(), "OrbInit\nOrbWrite 60\nOrbDeinit\n");
    EXPECT_FALSE(Loaded("libVtlTrnspStubOk.so"));
    EXPECT_EQ(engine::TheCaptureSource().Read(buffer), 0u);
    EXPECT_FALSE(engine::TheCaptureSource().Write(frame));
}

}  // namespace
