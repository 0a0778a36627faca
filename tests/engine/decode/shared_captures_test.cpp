// Real public captures through the frame parser: every frame, malformed ones included, is parsed
// under the sanitizers, and the frames of known content come out as what they are.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "engine/decode/frame_headers.h"
#include "tests/engine/decode/decoder_fixture.h"
#include "tests/engine/decode/frames/pcap_frames.h"
#include "tests/support/shared_captures.h"

namespace engine {
namespace {

using test_frames::PcapFile;

// Kinds of the frames accepted, counted.
std::map<uint16_t, int> Kinds(const PcapFile& file, const FrameSettings& settings, int* refused = nullptr) {
    std::map<uint16_t, int> kinds;
    for (const auto& frame : file.frames) {
        // A copy of exactly the captured bytes, so that any read past them is a finding.
        std::vector<uint8_t> bytes = frame.captured;
        ParsedFrame f;
        if (ParseFrameHeaders(bytes, settings, f)) {
            ++kinds[f.kind];
        } else if (refused) {
            ++*refused;
        }
    }
    return kinds;
}

PcapFile Read(const std::filesystem::path& path) {
    std::optional<PcapFile> file = test_frames::ReadPcap(path);
    EXPECT_TRUE(file.has_value()) << path;
    return file.value_or(PcapFile{});
}

TEST(SharedCaptures, every_frame_of_every_capture_parses_within_its_bytes) {
    const std::filesystem::path dir = test_support::SharedCapturesDir();
    if (dir.empty()) GTEST_SKIP() << "shared captures are absent";
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        if (entry.path().extension() != ".pcap") continue;
        std::optional<PcapFile> file = test_frames::ReadPcap(entry.path());
        if (!file) continue;  // a file libpcap refuses outright has no frames to give
        ++files;
        for (int bits = 0; bits < 8; ++bits) {
            FrameSettings settings;
            settings.http_only = bits & 1;
            settings.ipx = !(bits & 2);
            settings.appletalk = !(bits & 4);
            Kinds(*file, settings);
        }
    }
    EXPECT_GT(files, 10);
}

TEST(SharedCaptures, ipx_over_802_2_is_ipx_and_goes_when_ipx_is_off) {
    VTL_REQUIRE_SHARED_CAPTURE(path, "tcpdump/ipx.pcap");
    const PcapFile file = Read(path);
    ASSERT_FALSE(file.frames.empty());
    const std::map<uint16_t, int> kinds = Kinds(file, {});
    EXPECT_EQ(kinds.size(), 1u);
    EXPECT_EQ(kinds.count(frame_kind::kIpx), 1u);
    FrameSettings off;
    off.ipx = false;
    EXPECT_TRUE(Kinds(file, off).empty());
}

TEST(SharedCaptures, dns_over_udp_and_tcp) {
    VTL_REQUIRE_SHARED_CAPTURE(udp, "tcpdump/dns_udp.pcap");
    VTL_REQUIRE_SHARED_CAPTURE(tcp, "tcpdump/dns_tcp.pcap");
    EXPECT_GT(Kinds(Read(udp), {})[frame_kind::kUdp], 0);
    EXPECT_GT(Kinds(Read(tcp), {})[frame_kind::kTcp], 0);
}

TEST(SharedCaptures, a_reset_carrying_data_is_not_taken) {
    VTL_REQUIRE_SHARED_CAPTURE(path, "tcpdump/tcp_rst_data.pcap");
    int refused = 0;
    Kinds(Read(path), {}, &refused);
    EXPECT_GT(refused, 0);
}

TEST(SharedCaptures, http_only_keeps_the_web_conversation) {
    VTL_REQUIRE_SHARED_CAPTURE(path, "dpkt/http.pcap");
    const PcapFile file = Read(path);
    FrameSettings http_only;
    http_only.http_only = true;
    const std::map<uint16_t, int> all = Kinds(file, {});
    const std::map<uint16_t, int> web = Kinds(file, http_only);
    EXPECT_GT(web.at(frame_kind::kTcp), 0);
    EXPECT_EQ(web.at(frame_kind::kTcp), all.at(frame_kind::kTcp));
}

// The whole decoder on every frame of every capture, with the decoder fixture's fakes.
class SharedCapturesDecode : public test_frames::DecoderTest {
protected:
    // Plays a capture; false when libpcap cannot open it.
    bool Play(const std::filesystem::path& path) {
        std::optional<PcapFile> file = test_frames::ReadPcap(path);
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

TEST_F(SharedCapturesDecode, every_frame_of_every_capture_goes_through_the_decoder) {
    const std::filesystem::path dir = test_support::SharedCapturesDir();
    if (dir.empty()) GTEST_SKIP() << "shared captures are absent";
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        if (entry.path().extension() == ".pcap" && Play(entry.path())) ++files;
    }
    EXPECT_GT(files, 10);
    EXPECT_FALSE(Entries().empty());
}

TEST_F(SharedCapturesDecode, name_traffic_reaches_its_parsers) {
    VTL_REQUIRE_SHARED_CAPTURE(windows_lan, "tcpdump/eapon1.pcap");
    VTL_REQUIRE_SHARED_CAPTURE(ipx, "tcpdump/ipx.pcap");
    VTL_REQUIRE_SHARED_CAPTURE(dns, "tcpdump/dns_udp.pcap");
    ASSERT_TRUE(Play(windows_lan));
    ASSERT_TRUE(Play(ipx));
    ASSERT_TRUE(Play(dns));
    // The first two hold name traffic that names nothing (frame_dispatch_test shows each kind
    // reaching its parser); the DNS replies name their sites.
    EXPECT_FALSE(names_.sites().empty());
    EXPECT_TRUE(names_.nodes().empty());
    EXPECT_TRUE(names_.servers().empty());
}

TEST_F(SharedCapturesDecode, a_web_conversation_counts_in_its_entry) {
    VTL_REQUIRE_SHARED_CAPTURE(path, "dpkt/http.pcap");
    ASSERT_TRUE(Play(path));
    int web = 0;
    int named = 0;
    for (const ConnectionEntry& e : Entries()) {
        // The capture begins with the request: the entry its first frame found is left empty
        // when the request line's host starts the connection afresh under that name.
        if (e.kind == frame_kind::kTcp && e.service_port == 80 && (e.volume1 != 0 || e.volume2 != 0)) {
            ++web;
            EXPECT_GT(e.volume1, 0);
            EXPECT_GT(e.volume2, 0);
            named += e.name[0] != '\0' ? 1 : 0;
        }
    }
    EXPECT_GE(web, 1);
    EXPECT_GE(named, 1) << "the request lines name their hosts";
}

}  // namespace
}  // namespace engine
