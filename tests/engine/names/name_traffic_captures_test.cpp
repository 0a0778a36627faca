// Real captures through the decoder and the name parsers: what they name, and malformed name
// traffic read under the sanitizers without a finding.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "tests/engine/decode/decoder_fixture.h"
#include "tests/engine/decode/frames/pcap_frames.h"
#include "tests/engine/names/recording_name_store.h"
#include "tests/support/shared_captures.h"

namespace engine {
namespace {

using test_names::Address;

class NameTrafficCaptures : public test_frames::DecoderTest {
  protected:
    bool Play(const std::filesystem::path& path) {
        std::optional<test_frames::PcapFile> file = test_frames::ReadPcap(path);
        if (!file) return false;
        context_.settings.frame.medium = file->link_type == test_frames::kLinkTokenRing ? capture::Medium::TokenRing
                                         : file->link_type == test_frames::kLinkFddi  ? capture::Medium::Fddi
                                                                                       : capture::Medium::Ethernet;
        for (const auto& frame : file->frames) {
            Decode(frame.captured, frame.frame_length);
            AdvanceSeconds(1);
        }
        return true;
    }
};

TEST_F(NameTrafficCaptures, dns_replies_name_the_sites_after_the_question) {
    VTL_REQUIRE_SHARED_CAPTURE(path, "tcpdump/dns_udp.pcap");
    ASSERT_TRUE(Play(path));
    std::set<std::pair<uint32_t, std::string>> sites;
    for (const auto& s : names_.sites()) sites.insert(s);
    const std::set<std::pair<uint32_t, std::string>> expected = {
        {Address(192, 139, 46, 66), "www.tcpdump.org"},
        {Address(198, 199, 88, 104), "www.tcpdump.org"},
    };
    EXPECT_EQ(sites, expected);
    EXPECT_TRUE(names_.nodes().empty());
}

TEST_F(NameTrafficCaptures, captures_without_names_to_learn_name_nothing) {
    // eapon1: the DHCP messages are a discover and a release (no request or acknowledge), and
    // the NetBIOS traffic is name queries and registrations, no node-status reply.
    // ipx: the service advertisements are of types 0x030C and 0x064E, no file server.
    VTL_REQUIRE_SHARED_CAPTURE(windows_lan, "tcpdump/eapon1.pcap");
    VTL_REQUIRE_SHARED_CAPTURE(ipx, "tcpdump/ipx.pcap");
    ASSERT_TRUE(Play(windows_lan));
    ASSERT_TRUE(Play(ipx));
    EXPECT_TRUE(names_.nodes().empty());
    EXPECT_TRUE(names_.servers().empty());
    EXPECT_TRUE(names_.sites().empty());
    EXPECT_FALSE(Entries().empty()) << "the captures were decoded";
}

TEST_F(NameTrafficCaptures, malformed_name_traffic_passes_through_the_parsers) {
    for (const char* name : {"tcpdump/nbns-valgrind.pcap", "tcpdump/dns-badlabel.pcap",
                             "dpkt/truncated_dns.pcap", "dpkt/truncated_dns_2.pcap",
                             "tcpdump/ipx-invalid-length.pcap", "tcpdump/aarp-heapoverflow-1.pcap"}) {
        SCOPED_TRACE(name);
        VTL_REQUIRE_SHARED_CAPTURE(path, name);
        EXPECT_TRUE(Play(path));
    }
}

}  // namespace
}  // namespace engine
