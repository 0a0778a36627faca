// The console listener as the engine runs it: started by the engine's start, serving while the
// engine runs, and ended with the engine's stop.

#include <string>

#include "engine/core/engine_lifecycle.h"
#include "engine/services/console_server.h"
#include "engine/services/services_seam.h"
#include "tests/engine/services/console_server_fixture.h"
#include "tests/engine/support/engine_fixture.h"

namespace engine_test {
namespace {

class ConsoleListenerInTheEngine : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::ServicesSeam().GetRPC = engine::DefaultServicesCalls().GetRPC;
        engine::SetConsoleListenPoint({platform::net::LoopbackAddress(), 0});
    }
    void TearDown() override {
        EngineTest::TearDown();
        engine::SetConsoleListenPoint(engine::DefaultConsoleListenPoint());
    }
};

TEST_F(ConsoleListenerInTheEngine, ServesWhileTheEngineRunsAndStopsWithIt) {
    root().SetSetupString("Subnets", "0:1a8c0:ffffff");
    ASSERT_TRUE(Load());
    ASSERT_EQ(ServeInit(), 1);
    ASSERT_TRUE(WaitFor([] { return engine::ConsoleListenPort() != 0; }));

    Client client(engine::ConsoleListenPort());
    client.Send(Request(1, 2));
    EXPECT_EQ(client.ReadToEnd(), Reply(2, Text("0:", false)) + Reply(3, {}));  // no rules
    client.SendDone();

    engine::StopEngine();
    EXPECT_TRUE(engine::ShutdownCompleted());
    EXPECT_EQ(engine::ConsoleListenPort(), 0);
    EXPECT_EQ(Log().find("RPCSERV"), std::string::npos) << Log();
}

}  // namespace
}  // namespace engine_test
