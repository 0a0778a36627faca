// Real captures through the decoder, the recognisers and the sessions into the AccessLog table
// of a database of the test's own. Each expectation is written from the capture: its frames'
// lengths, and one second of the fake clock per frame.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dblib/vtldbase_schema.h"
#include "engine/accesslog/access_log.h"
#include "engine/accesslog/url_sessions.h"
#include "tests/engine/accesslog/session_fixture.h"
#include "tests/engine/decode/frames/pcap_frames.h"
#include "tests/support/shared_captures.h"

namespace test_sessions {
namespace {

using engine::AccessLogRecord;

class CaptureSessions : public SessionTest {
  protected:
    void SetUp() override {
        char folder[] = "/tmp/vtl_sessions_XXXXXX";
        ASSERT_NE(::mkdtemp(folder), nullptr);
        dir_ = folder;
        const std::string path = (dir_ / "VTLDBASE.MDB").string();
        ASSERT_EQ(dblib::CreateDatabase(path), platform::dao::kOk);
        ASSERT_TRUE(dao_.Create());
        ASSERT_TRUE(dao_.OpenDatabase(db_, path, false, false, nullptr));
        ASSERT_TRUE(engine::PrepareAccessLog(db_, false));
        // The rows go to the access log itself.
        engine::SessionSeam().AddRecord = engine::DefaultSessionCalls().AddRecord;
    }
    void TearDown() override {
        engine::CloseAccessLogRecordset();
        db_.Close();
        std::filesystem::remove_all(dir_);
    }

    bool Play(const std::filesystem::path& path) {
        const std::optional<test_frames::PcapFile> file = test_frames::ReadPcap(path);
        if (!file || file->link_type != test_frames::kLinkEthernet) return false;
        for (const auto& frame : file->frames) {
            Decode(frame.captured, frame.frame_length);
            AdvanceSeconds(1);
        }
        return true;
    }

    std::vector<AccessLogRecord> Stored() {
        db_->Flush();
        engine::UrlDataRecordset rows;
        std::vector<AccessLogRecord> out;
        EXPECT_TRUE(engine::RunQueryAccessLog(db_, 0, 0x7FFFFFFF, 0, rows));
        while (!rows.IsEOF()) {
            out.push_back(rows.ReadRecord());
            rows->MoveNext();
        }
        return out;
    }

    std::filesystem::path dir_;
    engine::DaoEngine dao_;
    engine::DaoDatabase db_;
};

// The client's address in the captures, as the fake identities number it.
uint32_t Client(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    return NodeId(test_frames::Ip(a, b, c, d));
}

TEST_F(CaptureSessions, http_capture_gives_one_row_at_the_fins_and_the_other_at_the_stop) {
    VTL_REQUIRE_SHARED_CAPTURE(path, "dpkt/http.pcap");
    ASSERT_TRUE(Play(path));
    // Port 3372: SYN in frame 1, the request in frame 4, the client's FIN in frame 42.
    std::vector<AccessLogRecord> rows = Stored();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_STREQ(rows[0].url, "/download.html");
    EXPECT_EQ(rows[0].volume, 20463);  // frames 4 to 42 of the connection
    EXPECT_EQ(rows[0].duration, 38);
    EXPECT_EQ(rows[0].type, 4);
    EXPECT_EQ(rows[0].subtype, 80);
    EXPECT_EQ(rows[0].source, Client(145, 254, 160, 237));
    EXPECT_EQ(rows[0].destination, SiteId("www.ethereal.com"));

    // Port 3371: the capture holds neither its SYN nor a FIN; the request (frame 18) starts it.
    engine::FlushAllSessions();
    rows = Stored();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(std::string(rows[1].url),
              std::string("/pagead/ads?client=ca-pub-2309191948673629&random=1084443430285&"
                          "lmt=1082467020&format=468x60_as&output=html&url=http%3A%2F%2F"
                          "www.ethereal.com%2Fdownload.html&color_bg=FFFFFF&color_text=333333&"
                          "color_link=000000&color_url=666633&color_border=666633")
                  .substr(0, 254));
    EXPECT_EQ(rows[1].volume, 4119);  // its seven frames
    EXPECT_EQ(rows[1].duration, 19);  // frames 18 to 37
    EXPECT_EQ(rows[1].source, Client(145, 254, 160, 237));
    EXPECT_EQ(rows[1].destination, SiteId("pagead2.googlesyndication.com"));
    EXPECT_NE(rows[1].destination, rows[0].destination);
}

TEST_F(CaptureSessions, two_complete_connections_give_two_rows_at_their_fins) {
    VTL_REQUIRE_SHARED_CAPTURE(path, "pcapfix/test.pcap");
    ASSERT_TRUE(Play(path));
    const std::vector<AccessLogRecord> rows = Stored();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_STREQ(rows[0].url, "/");
    EXPECT_EQ(rows[0].volume, 1473);  // frames 4 to 25
    EXPECT_EQ(rows[0].duration, 21);
    EXPECT_STREQ(rows[1].url, "/favicon.ico");
    EXPECT_EQ(rows[1].volume, 6404);  // frames 11 to 27
    EXPECT_EQ(rows[1].duration, 16);
    for (const AccessLogRecord& row : rows) {
        EXPECT_EQ(row.source, Client(172, 21, 0, 1));
        EXPECT_EQ(row.destination, SiteId("darknet.com.br"));
    }
    engine::FlushAllSessions();
    EXPECT_EQ(Stored().size(), 2u);
}

TEST_F(CaptureSessions, frames_without_hardware_addresses_give_no_rows) {
    // Every frame of this capture carries all-zero hardware addresses, which the decoder refuses.
    VTL_REQUIRE_SHARED_CAPTURE(path, "tcpdump/print-flags.pcap");
    ASSERT_TRUE(Play(path));
    engine::FlushAllSessions();
    EXPECT_TRUE(Stored().empty());
}

}  // namespace
}  // namespace test_sessions
