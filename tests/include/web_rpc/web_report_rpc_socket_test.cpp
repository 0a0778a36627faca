// WebReportRpc over run/vtllpc with the layer's client: the in bytes the server receives and the
// out bytes the client receives for each operation are the marshalling fixtures, byte for byte.

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include "include/web_rpc/web_report_dispatch.h"
#include "include/web_rpc/web_report_rpc.h"
#include "platform/rpc/rpc_client.h"
#include "platform/rpc/rpc_server.h"
#include "tests/include/web_rpc/web_rpc_fixtures.h"
#include "tests/support/machine_root.h"

namespace web_rpc_test {
namespace {

using namespace web_rpc;
namespace rpc = platform::rpc;

TEST(WebReportRpcOverSocket, operations_round_trip_byte_exact) {
    test_support::ScopedMachineRoot root;
    WebReportOperations ops;
    ops.WebPing = [](const std::string&) { return 0; };
    ops.WebLogin = [](const std::string&, const std::string&, Page& page, std::int32_t) {
        SetPage(page, "/r/tmp/vtl00A1.TMP");
        return 2;
    };
    ops.WebLogout = [](const std::string&, Page& page) {
        SetPage(page, "/r/tmp/vtl00A2.TMP");
        return 2;
    };
    ops.WebRunRequest = [](const std::string&, Page& page, const std::string&) {
        SetPage(page, "/p/dummy.htm");
        return 4;
    };
    ops.WebReportForm = [](std::int32_t, Page&, const std::string&) { return 0; };
    ops.WebLookupSite = [](const std::string&) { return static_cast<std::int32_t>(0x80000001u); };

    std::mutex lock;
    std::vector<Bytes> received;
    rpc::Server server;
    ASSERT_EQ(server.UseEndpoint(kEndpoint), rpc::kOk);
    ASSERT_EQ(server.RegisterInterface(kWebReportRpcInterface,
                                       [&](std::uint16_t opnum, std::span<const std::uint8_t> in,
                                           std::vector<std::uint8_t>* out) {
                                           {
                                               std::lock_guard<std::mutex> hold(lock);
                                               received.emplace_back(in.begin(), in.end());
                                           }
                                           return DispatchWebReportRpc(ops, opnum, in, out);
                                       }),
              rpc::kOk);
    ASSERT_EQ(server.Listen(10), rpc::kOk);
    std::thread waiter([&] { server.WaitListen(); });
    EXPECT_EQ(server.EndpointFile(), root.RunDir() + "/vtllpc");

    struct Case {
        WebOp op;
        Bytes in;
        Bytes out;
    };
    const Case cases[] = {
        {WebOp::kWebPing, kTextIn, Le32(0)},
        {WebOp::kWebLogin, kLoginIn, PageOut("/r/tmp/vtl00A1.TMP", 2)},
        {WebOp::kWebLogout, kTextIn, PageOut("/r/tmp/vtl00A2.TMP", 2)},
        {WebOp::kWebRunRequest, kRunRequestIn, PageOut("/p/dummy.htm", 4)},
        {WebOp::kWebReportForm, kReportFormIn, PageOut("", 0)},
        {WebOp::kWebLookupSite, kTextIn, Le32(0x80000001u)},
    };
    for (const Case& c : cases) {
        rpc::Binding binding;  // one binding per call, as the web extension makes them
        ASSERT_EQ(binding.Bind(kEndpoint, kWebReportRpcInterface), rpc::kOk);
        Bytes out;
        ASSERT_EQ(binding.Call(static_cast<std::uint16_t>(c.op), c.in, &out), rpc::kOk);
        EXPECT_EQ(out, c.out) << static_cast<int>(c.op);
        std::lock_guard<std::mutex> hold(lock);
        ASSERT_FALSE(received.empty());
        EXPECT_EQ(received.back(), c.in) << static_cast<int>(c.op);
    }
    // A text above the bound fails the call.
    rpc::Binding binding;
    ASSERT_EQ(binding.Bind(kEndpoint, kWebReportRpcInterface), rpc::kOk);
    Bytes out;
    const Bytes too_long = Le32(kMaxTextSize + 1) + Bytes(kMaxTextSize, 'a') + Bytes{0};
    EXPECT_EQ(binding.Call(0, too_long, &out), rpc::kBadStubData);

    server.StopListening();
    waiter.join();
}

}  // namespace
}  // namespace web_rpc_test
