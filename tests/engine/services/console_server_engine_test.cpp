// The console listener as the engine runs it: started by the engine's start, serving while the
// engine runs, and ended with the engine's stop; its port held by another program, one log line
// that names it.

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

TEST_F(ConsoleListenerInTheEngine, APortHeldByAnotherProgramIsNamedInOneLogLine) {
    platform::net::TcpSocket holder;
    ASSERT_EQ(platform::net::TcpSocket::Open(&holder), 0);
    ASSERT_EQ(holder.Bind(platform::net::LoopbackAddress(), 0), 0);
    ASSERT_EQ(holder.Listen(1), 0);
    std::uint16_t port = 0;
    ASSERT_EQ(holder.LocalPort(&port), 0);
    engine::SetConsoleListenPoint({platform::net::LoopbackAddress(), port});

    root().SetSetupString("Subnets", "0:1a8c0:ffffff");
    ASSERT_TRUE(Load());
    ASSERT_EQ(ServeInit(), 1);
    const std::string line = "console port " + std::to_string(port) + " in use";
    ASSERT_TRUE(WaitFor([&] { return Log().find(line) != std::string::npos; })) << Log();
    EXPECT_EQ(engine::ConsoleListenPort(), 0);
    engine::StopEngine();
    const std::string log = Log();
    EXPECT_EQ(log.find(line), log.rfind(line)) << "one line:\n" << log;
    EXPECT_EQ(log.find("RPCSERV"), std::string::npos) << log;
}

}  // namespace
}  // namespace engine_test
