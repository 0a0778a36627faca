#pragma once
// Access-log report runs on a real access log: the engine's database opened on a SQLite
// VTLDBASE.MDB made with dblib's schema in the test's program directory, rows appended through
// the access log's own recordset, the report writers of the engine in place, and the run either
// asked for over loopback (ReportSocketFixture) or run directly into a text ReportWriter.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/reports/report_writer.h"
#include "engine/storage/orbdao.h"
#include "include/records/access_log_record.h"
#include "tests/engine/reports/report_socket_fixture.h"

namespace reports_test {

// An access-log row; Volume and Duration as given, the URL as stored.
records::AccessLogRecord Access(uint32_t time, EndpointID source, EndpointID destination,
                                const std::string& url, int32_t volume = 1000,
                                int32_t duration = 5, uint16_t type = 4, uint16_t subtype = 80);

// The data of each frame of a reply, headers checked on the way (Sequence from `first`, Kind 9).
std::vector<std::string> ReplyFrames(const engine_test::Bytes& reply, uint16_t first);

// The 18 fields and node ids of params with Since and Until replaced, and its NUL.
std::string EchoOf(console::ReportParams p, DBTime since, DBTime until);

class AccessLogReportTest : public ReportSocketFixture {
  protected:
    AccessLogReportTest();
    ~AccessLogReportTest() override;

    // Opens the engine's database on VTLDBASE.MDB (read-only when asked) and prepares the log.
    void OpenLog(bool read_only = false);
    void CloseLog();
    // Deletes every row of the log.
    void EmptyLog();
    // Leaves the database open read-only without the query QueryAccessLog, which the report's
    // query then cannot create.
    void DropQueryAccessLog();
    void Add(const std::vector<records::AccessLogRecord>& rows);

    // A run of params_ into a text writer; what it wrote, and whether the run completed.
    std::string RunToText(bool* completed = nullptr);
    // The same for the given params into the program directory's file `name`; safe from any
    // thread.
    std::string RunToText(const console::ReportParams& params, const std::string& name,
                          bool* completed = nullptr);

    std::string mdb_path_;
    engine::DaoEngine dao_;
};

}  // namespace reports_test
