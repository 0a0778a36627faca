#pragma once
// The e-mail and network-map reports over the report site: the engine's database opened on a
// VTLDBASE.MDB of the test's own with the access log (with its Subject column) and Network_Map,
// the real writers of both kinds in the report-rows seam, and the reply split into its frames.

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/accesslog/access_log.h"
#include "engine/core/engine_settings.h"
#include "engine/net/local_addresses.h"
#include "engine/netmap/network_map_recordset.h"
#include "engine/reports/report_rows_seam.h"
#include "engine/storage/engine_database.h"
#include "tests/engine/reports/report_socket_fixture.h"

namespace reports_test {

// The mail rows of the fixture (times in slice 1 of the report site).
inline records::AccessLogRecord MailRow(uint32_t time, EndpointID source, EndpointID destination,
                                        const std::string& url, int32_t volume,
                                        uint16_t type = 11, uint16_t subtype = 0,
                                        const std::string& subject = "") {
    records::AccessLogRecord r{};
    r.volume = volume;
    r.duration = 7;
    r.time = time;
    r.source = source;
    r.destination = destination;
    r.type = type;
    r.subtype = subtype;
    std::strncpy(r.url, url.c_str(), sizeof r.url - 1);
    std::strncpy(r.subject, subject.c_str(), sizeof r.subject - 1);
    return r;
}

// The engine's database on VTLDBASE.MDB in the program directory (the current directory), with
// the access log and, when asked, Network_Map; the real writers in the report-rows seam. Made
// after the report site and its statistics file, gone before them.
class MailMapDatabase {
  public:
    explicit MailMapDatabase(bool with_network_map) {
        engine::ReportRowsSeam() = engine::DefaultReportRowsCalls();
        engine::Settings().EmailSubject = 1;  // the access log gets its Subject column
        EXPECT_TRUE(dao_.Create());
        engine::DaoDatabase& db = engine::TheEngineDatabase().database();
        EXPECT_TRUE(dao_.OpenDatabase(db, "VTLDBASE.MDB", false, false, nullptr));
        EXPECT_TRUE(engine::PrepareAccessLog(db, false));
        if (with_network_map) {
            EXPECT_TRUE(engine::OpenNetworkMapTable(db, false));
        }
    }
    ~MailMapDatabase() {
        engine::CloseAccessLogRecordset();
        engine::CloseNetworkMapTable();
        engine::TheEngineDatabase().database().Close();
        engine::ResetLocalAddresses();
        engine::Settings().EmailSubject = 0;
        engine::ReportRowsSeam() = engine::DefaultReportRowsCalls();
    }
    MailMapDatabase(const MailMapDatabase&) = delete;
    MailMapDatabase& operator=(const MailMapDatabase&) = delete;

    void AddMail(const records::AccessLogRecord& record) {
        uint64_t mark = 0;
        ASSERT_TRUE(engine::AccessLogRecordset().AddRecord(record, mark));
        engine::TheEngineDatabase().database()->Flush();
    }

    void AddHop(uint32_t timestamp, uint32_t from, uint32_t to, int16_t distance, uint32_t source,
                uint32_t dest) {
        ASSERT_TRUE(engine::TheNetworkMapRecordset().AddRecord(
            engine::NetworkMapRow{timestamp, from, to, distance, 10, source, dest}));
        engine::TheEngineDatabase().database()->Flush();
    }

  private:
    engine::DaoEngine dao_;
};

class MailMapFixture : public ReportSocketFixture {
  protected:
    explicit MailMapFixture(bool with_network_map = true) {
        OpenStats({});
        database_ = std::make_unique<MailMapDatabase>(with_network_map);
        params_.BreakBy = 11;
        params_.BaseCode = 4;
        params_.Options = 0;
    }

    ~MailMapFixture() override {
        StopServer();
        database_.reset();
    }

    void AddMail(const records::AccessLogRecord& record) { database_->AddMail(record); }
    void AddHop(uint32_t timestamp, uint32_t from, uint32_t to, int16_t distance, uint32_t source,
                uint32_t dest) {
        database_->AddHop(timestamp, from, to, distance, source, dest);
    }

    // The data of each reply frame in order, the closing empty frame included.
    static std::vector<std::string> Frames(const engine_test::Bytes& reply) {
        std::vector<std::string> frames;
        size_t at = 0;
        while (at + 18 <= reply.size()) {
            const size_t length = size_t{reply[at + 16]} << 8 | reply[at + 17];
            frames.emplace_back(reply.begin() + static_cast<std::ptrdiff_t>(at + 18),
                                reply.begin() + static_cast<std::ptrdiff_t>(at + 18 + length));
            at += 18 + length;
        }
        EXPECT_EQ(at, reply.size()) << "whole frames";
        return frames;
    }

    // The frames after the echo (which is the first frame when the run has no node ids).
    std::vector<std::string> AfterEcho() {
        std::vector<std::string> frames = Frames(Query());
        EXPECT_FALSE(frames.empty());
        if (!frames.empty()) frames.erase(frames.begin());
        return frames;
    }

    std::unique_ptr<MailMapDatabase> database_;
};

}  // namespace reports_test
