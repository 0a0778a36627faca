// The decoder with the engine's identity tables: the gateway address learned from traffic is the
// one new sites are traced through, and a thread's preload cache holds the identity tables'
// preloaded sites.

#include <gtest/gtest.h>

#include "engine/categories/preload_switches_seam.h"
#include "engine/decode/decode_packet.h"
#include "engine/decode/preload_setup.h"
#include "engine/identity/endpoint_id.h"
#include "engine/identity/identity_tables.h"
#include "engine/tables/connection_table.h"
#include "engine/tables/preload_cache.h"
#include "engine/tables/stream_table.h"
#include "tests/engine/decode/frames/frame_builder.h"
#include "tests/engine/decode/recording_seams.h"
#include "tests/engine/decode/scripted_buffer.h"
#include "tests/engine/identity/identity_fixture.h"

namespace {

using identity_test::Ip;
using identity_test::Mac;
using identity_test::RemoteRow;

class DecoderIdentityTest : public identity_test::IdentityTest {
protected:
    DecoderIdentityTest() {
        EXPECT_TRUE(table_.Init(64));
        EXPECT_TRUE(streams_.Init(64));
        context_.state = &engine::SharedDecoderState();  // the one the identity tables read
        context_.connections = &table_;
        context_.streams = &streams_;
    }

    void Decode(const test_frames::Bytes& frame) {
        buffer_.Add(frame);
        engine::DecodePacket(context_, buffer_);
    }

    engine::ConnectionTable table_;
    engine::StreamTable streams_;
    engine::DecoderContext context_;
    test_frames::RecordingSeams seams_;
    test_frames::ScriptedBuffer buffer_;
};

TEST_F(DecoderIdentityTest, the_gateway_learned_from_traffic_is_the_one_new_sites_are_traced_through) {
    ASSERT_TRUE(Load());
    out.switches = {true, true, true};
    const engine::MacAddress host = Mac("00-50-56-00-00-05");
    const engine::MacAddress router = Mac("00-00-0C-07-AC-01");
    const engine::MacAddress other_router = Mac("00-00-0C-07-AC-02");
    // A local machine's request to a remote site leaves through the router; a later frame
    // through another router changes nothing.
    Decode(test_frames::TcpFrame(router, host, Ip("10.1.0.5"), Ip("93.184.216.34"), 1050, 80, test_frames::kSyn));
    Decode(test_frames::TcpFrame(host, other_router, Ip("93.184.216.35"), Ip("10.1.0.5"), 80, 1051,
                                 test_frames::kSyn | test_frames::kAck));

    // The frames' connections were resolved against the identity tables: their new ends are
    // traced already, each through the hardware address it was seen with.
    const size_t traced = out.traces.size();
    const engine::EndpointID fresh = tables.SetSiteName(Ip("1.1.1.1"), "one.example");
    ASSERT_EQ(out.traces.size(), traced + 1);
    EXPECT_EQ(out.traces.back().id, fresh);
    EXPECT_EQ(out.traces.back().hardware, router);
}

TEST_F(DecoderIdentityTest, a_preload_cache_holds_the_preloaded_sites_of_the_identity_tables) {
    out.preload_categories = {3};
    out.address_ratings[Ip("1.0.0.1")] = 3;
    out.address_ratings[Ip("1.0.0.2")] = 3;
    out.address_ratings[Ip("1.0.0.3")] = 4;
    remote_rows->Put(1, RemoteRow("one.example", Ip("1.0.0.1")));
    remote_rows->Put(2, RemoteRow("", Ip("1.0.0.2")));
    remote_rows->Put(3, RemoteRow("three.example", Ip("1.0.0.3")));  // not a preloaded category
    engine::ResetIdentities();
    ASSERT_TRUE(engine::Identities().LoadIDTables(dir_.Path(), false));

    const engine::PreloadSwitchCalls saved = engine::PreloadSwitchesSeam();
    engine::PreloadSwitchesSeam() = engine::PreloadSwitchCalls{
        [](uint32_t category) { return category == 3; },
        [] { return true; },
        [] { return true; },
    };
    engine::PreloadCache cache;
    const bool set_up = engine::SetUpPreloadCache(cache, 0);
    engine::PreloadSwitchesSeam() = saved;
    engine::ResetIdentities();

    ASSERT_TRUE(set_up);
    EXPECT_EQ(cache.Get(Ip("1.0.0.1")), engine::RemoteID(1));
    EXPECT_EQ(cache.Get(Ip("1.0.0.2")), engine::RemoteID(2));
    EXPECT_EQ(cache.Get(Ip("1.0.0.3")), 0u);
    EXPECT_EQ(cache.Get("one.example"), engine::RemoteID(1));
    EXPECT_EQ(cache.Get("three.example"), 0u);
    EXPECT_EQ(cache.Get("1.0.0.2"), 0u) << "an unnamed site's address text is no stored name";
}

}  // namespace
