#include "tests/engine/reports/access_log_report_fixture.h"

#include <cstdlib>
#include <cstring>

#include "dblib/database_version.h"
#include "dblib/vtldbase_schema.h"
#include "engine/accesslog/access_log.h"
#include "engine/core/engine_settings.h"
#include "engine/reports/report_query_context.h"
#include "engine/reports/report_rows.h"
#include "engine/reports/report_rows_seam.h"
#include "engine/reports/report_run.h"
#include "engine/storage/engine_database.h"
#include "include/console/report_normalizers.h"
#include "include/console/report_params.h"
#include "platform/fs/file_system.h"

namespace reports_test {

namespace fs = platform::fs;

records::AccessLogRecord Access(uint32_t time, EndpointID source, EndpointID destination,
                                const std::string& url, int32_t volume, int32_t duration,
                                uint16_t type, uint16_t subtype) {
    records::AccessLogRecord r{};
    r.volume = volume;
    r.duration = duration;
    r.time = time;
    r.source = source;
    r.destination = destination;
    r.type = type;
    r.subtype = subtype;
    std::strncpy(r.url, url.c_str(), sizeof r.url - 1);
    return r;
}

std::vector<std::string> ReplyFrames(const engine_test::Bytes& reply, uint16_t first) {
    std::vector<std::string> frames;
    size_t at = 0;
    uint16_t sequence = first;
    while (at + 18 <= reply.size()) {
        EXPECT_EQ(std::memcmp(reply.data() + at, "Orbisal\0VR\x04\x00", 12), 0);
        EXPECT_EQ((reply[at + 12] << 8) | reply[at + 13], sequence++);
        EXPECT_EQ((reply[at + 14] << 8) | reply[at + 15], 9);
        const size_t length = static_cast<size_t>((reply[at + 16] << 8) | reply[at + 17]);
        if (at + 18 + length > reply.size()) break;
        frames.emplace_back(reinterpret_cast<const char*>(reply.data()) + at + 18, length);
        at += 18 + length;
    }
    EXPECT_EQ(at, reply.size()) << "the reply ends with a whole frame";
    return frames;
}

std::string EchoOf(console::ReportParams p, DBTime since, DBTime until) {
    p.NodeCount = static_cast<uint32_t>(p.NodeIds.size());
    p.Since = static_cast<int32_t>(since);
    p.Until = static_cast<int32_t>(until);
    std::string text = ParamsFieldsText(p);
    for (const uint32_t id : p.NodeIds) text += " " + std::to_string(id);
    return text + std::string(1, '\0');
}

AccessLogReportTest::AccessLogReportTest() {
    engine::ReportRowsSeam() = engine::DefaultReportRowsCalls();
    mdb_path_ = site_.root().ProgramDir() + "/VTLDBASE.MDB";
    EXPECT_EQ(dblib::CreateDatabase(mdb_path_), platform::dao::kOk);
    site_.root().SetSetupDword("Database Version",
                               dblib::MakeVersionWord(dblib::kJetDatabase, dblib::kCurrentSubVersion));
    EXPECT_TRUE(dao_.Create());
    params_.BreakBy = 7;
    params_.Options = 0xD0000;
}

AccessLogReportTest::~AccessLogReportTest() {
    CloseLog();
    engine::ReportRowsSeam() = engine::DefaultReportRowsCalls();
}

void AccessLogReportTest::OpenLog(bool read_only) {
    CloseLog();
    engine::DaoDatabase& db = engine::TheEngineDatabase().database();
    ASSERT_TRUE(dao_.OpenDatabase(db, mdb_path_, false, read_only, nullptr));
    ASSERT_TRUE(engine::PrepareAccessLog(db, read_only));
}

void AccessLogReportTest::CloseLog() {
    engine::CloseAccessLogRecordset();
    engine::DaoDatabase& db = engine::TheEngineDatabase().database();
    db.Close();
    db = engine::DaoDatabase();
}

void AccessLogReportTest::EmptyLog() {
    CloseLog();
    const std::string command = "sqlite3 '" + mdb_path_ + "' 'DELETE FROM AccessLog;'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    OpenLog();
}

void AccessLogReportTest::DropQueryAccessLog() {
    OpenLog();
    CloseLog();
    const std::string command =
        "sqlite3 '" + mdb_path_ + "' \"DELETE FROM VtlQueryDefs WHERE Name = 'QueryAccessLog';\"";
    ASSERT_EQ(std::system(command.c_str()), 0);
    OpenLog(true);
}

void AccessLogReportTest::Add(const std::vector<records::AccessLogRecord>& rows) {
    for (const records::AccessLogRecord& row : rows) {
        uint64_t mark = 0;
        ASSERT_TRUE(engine::AccessLogRecordset().AddRecord(row, mark));
    }
    engine::TheEngineDatabase().database()->Flush();
}

std::string AccessLogReportTest::RunToText(bool* completed) {
    return RunToText(params_, "report.txt", completed);
}

std::string AccessLogReportTest::RunToText(const console::ReportParams& report,
                                           const std::string& name, bool* completed) {
    const std::string path = site_.root().ProgramDir() + "/" + name;
    engine::ReportWriter writer;
    EXPECT_EQ(writer.output.Open(path, fs::Access::kWrite, fs::Share::kRead,
                                 fs::Disposition::kCreateAlways),
              fs::Error::kSuccess);
    console::ReportParams params = report;
    params.NodeCount = static_cast<uint32_t>(params.NodeIds.size());
    writer.params = params;
    engine::ReportQueryContext context(params);
    console::NormalizeReportParams(&context.params);
    engine::UseTextWriter(context, &writer);
    const bool done = engine::RunReport(context);
    if (completed != nullptr) *completed = done;
    writer.Release();
    std::string text;
    EXPECT_EQ(fs::ReadWholeFile(path, &text), fs::Error::kSuccess);
    return text;
}

}  // namespace reports_test
