// WebReportRpc's marshalling byte for byte against fixtures written from the interface's table,
// and the in bytes that must not unmarshal: texts without their NUL, with a NUL inside, above
// 64 KiB, cut short, or followed by stray bytes.

#include "include/web_rpc/web_report_rpc.h"

#include <gtest/gtest.h>

#include "include/web_rpc/web_report_dispatch.h"
#include "platform/rpc/rpc_status.h"
#include "tests/include/web_rpc/web_rpc_fixtures.h"

namespace web_rpc_test {
namespace {

using namespace web_rpc;

TEST(WebReportRpcMarshalling, in_bytes_of_every_operation_match_the_fixtures) {
    EXPECT_EQ(EncodeWebLoginIn({"host-1", "pw", 5}), kLoginIn);
    EXPECT_EQ(EncodeTextIn("host-1"), kTextIn);
    EXPECT_EQ(EncodeWebRunRequestIn({"1 -3600:0:0 4 d0000 1 0 0 2:3:5 -1 0 0 10 0 0", "h"}),
              kRunRequestIn);
    EXPECT_EQ(EncodeWebReportFormIn({27, "h"}), kReportFormIn);

    WebLoginIn login;
    ASSERT_TRUE(DecodeWebLoginIn(kLoginIn, &login));
    EXPECT_EQ(login.client_id, "host-1");
    EXPECT_EQ(login.password, "pw");
    EXPECT_EQ(login.cmd_id, 5);
    WebRunRequestIn run;
    ASSERT_TRUE(DecodeWebRunRequestIn(kRunRequestIn, &run));
    EXPECT_EQ(run.request, "1 -3600:0:0 4 d0000 1 0 0 2:3:5 -1 0 0 10 0 0");
    EXPECT_EQ(run.client_id, "h");
    WebReportFormIn form;
    ASSERT_TRUE(DecodeWebReportFormIn(kReportFormIn, &form));
    EXPECT_EQ(form.form, 27);
    EXPECT_EQ(form.client_id, "h");
}

TEST(WebReportRpcMarshalling, page_out_is_256_bytes_zero_filled_then_the_result) {
    Page page;
    page.fill('x');  // what a buffer held before never leaves the server
    ASSERT_TRUE(SetPage(page, "/r/tmp/vtl00A1.TMP"));
    EXPECT_EQ(EncodePageOut(page, 2), PageOut("/r/tmp/vtl00A1.TMP", 2));
    EXPECT_EQ(EncodeLongOut(-2147483647 - 1), (Bytes{0, 0, 0, 0x80}));

    Page got;
    std::int32_t result = 0;
    ASSERT_TRUE(DecodePageOut(PageOut("/r/tmp/vtl00A1.TMP", 4), &got, &result));
    EXPECT_EQ(PageText(got), "/r/tmp/vtl00A1.TMP");
    EXPECT_EQ(result, 4);
    // A server's page without its NUL is cut to 255 characters.
    Bytes full(256, 'p');
    ASSERT_TRUE(DecodePageOut(full + Le32(2), &got, &result));
    EXPECT_EQ(PageText(got), std::string(255, 'p'));
    EXPECT_FALSE(DecodePageOut(full, &got, &result));
}

TEST(WebReportRpcMarshalling, a_path_that_does_not_fit_the_page_is_refused) {
    Page page;
    EXPECT_TRUE(SetPage(page, std::string(255, 'a')));
    EXPECT_FALSE(SetPage(page, std::string(256, 'a')));
    EXPECT_EQ(PageText(page), "");
}

TEST(WebReportRpcMarshalling, texts_are_bounded_at_64_KiB_with_their_NUL) {
    EXPECT_TRUE(EncodeTextIn(std::string(kMaxTextSize - 1, 'a')).has_value());
    EXPECT_FALSE(EncodeTextIn(std::string(kMaxTextSize, 'a')).has_value());
    EXPECT_FALSE(EncodeWebLoginIn({"h", std::string(kMaxTextSize, 'a'), 1}).has_value());
    EXPECT_FALSE(EncodeTextIn(std::string("a\0b", 3)).has_value());

    std::string text;
    const Bytes longest = Le32(kMaxTextSize) + Bytes(kMaxTextSize - 1, 'a') + Bytes{0};
    EXPECT_TRUE(DecodeTextIn(longest, &text));
    const Bytes too_long = Le32(kMaxTextSize + 1) + Bytes(kMaxTextSize, 'a') + Bytes{0};
    EXPECT_FALSE(DecodeTextIn(too_long, &text));
}

TEST(WebReportRpcMarshalling, malformed_in_bytes_do_not_unmarshal) {
    struct Case {
        const char* what;
        Bytes bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"size 0", Le32(0)},
        {"no NUL at the end", Le32(2) + Raw("ab")},
        {"NUL inside", Le32(3) + Bytes{'a', 0, 0}},
        {"cut short", Le32(7) + Raw("host")},
        {"stray byte after", kTextIn + Bytes{0}},
        {"size wraps", Le32(0xFFFFFFFF) + Raw("a") + Bytes{0}},
    };
    for (const Case& c : cases) {
        std::string text;
        EXPECT_FALSE(DecodeTextIn(c.bytes, &text)) << c.what;
    }
    WebLoginIn login;
    EXPECT_FALSE(DecodeWebLoginIn(Bytes(kLoginIn.begin(), kLoginIn.end() - 1), &login));
    WebReportFormIn form;
    EXPECT_FALSE(DecodeWebReportFormIn(Bytes{1, 0, 0}, &form));
}

TEST(WebReportRpcDispatch, runs_each_operation_by_its_number_and_marshals_the_answer) {
    std::string seen;
    WebReportOperations ops;
    ops.WebPing = [&](const std::string& t) { seen = "ping " + t; return 0; };
    ops.WebLogin = [&](const std::string& c, const std::string& p, Page& page, std::int32_t cmd) {
        seen = "login " + c + " " + p + " " + std::to_string(cmd);
        SetPage(page, "/p/login");
        return 2;
    };
    ops.WebLogout = [&](const std::string& c, Page& page) { seen = "logout " + c; SetPage(page, "/p/out"); return 2; };
    ops.WebRunRequest = [&](const std::string& r, Page& page, const std::string& c) {
        seen = "run " + c;
        SetPage(page, "/p/dummy.htm");
        return 4;
    };
    ops.WebReportForm = [&](std::int32_t f, Page& page, const std::string& c) {
        seen = "form " + std::to_string(f) + " " + c;
        return 0;
    };
    ops.WebLookupSite = [&](const std::string& s) { seen = "site " + s; return static_cast<std::int32_t>(0x80000005u); };

    struct Case {
        WebOp op;
        Bytes in;
        std::string seen;
        Bytes out;
    };
    const Case cases[] = {
        {WebOp::kWebPing, kTextIn, "ping host-1", Le32(0)},
        {WebOp::kWebLogin, kLoginIn, "login host-1 pw 5", PageOut("/p/login", 2)},
        {WebOp::kWebLogout, kTextIn, "logout host-1", PageOut("/p/out", 2)},
        {WebOp::kWebRunRequest, kRunRequestIn, "run h", PageOut("/p/dummy.htm", 4)},
        {WebOp::kWebReportForm, kReportFormIn, "form 27 h", PageOut("", 0)},
        {WebOp::kWebLookupSite, kTextIn, "site host-1", Le32(0x80000005u)},
    };
    for (const Case& c : cases) {
        Bytes out;
        seen.clear();
        EXPECT_EQ(DispatchWebReportRpc(ops, static_cast<std::uint16_t>(c.op), c.in, &out),
                  platform::rpc::kOk);
        EXPECT_EQ(seen, c.seen);
        EXPECT_EQ(out, c.out) << c.seen;
    }
    Bytes out;
    EXPECT_EQ(DispatchWebReportRpc(ops, 6, kTextIn, &out), platform::rpc::kProcedureOutOfRange);
    EXPECT_EQ(DispatchWebReportRpc(ops, 1, kTextIn, &out), platform::rpc::kBadStubData);
    EXPECT_EQ(DispatchWebReportRpc(WebReportOperations{}, 0, kTextIn, &out),
              platform::rpc::kProcedureOutOfRange);
}

}  // namespace
}  // namespace web_rpc_test
