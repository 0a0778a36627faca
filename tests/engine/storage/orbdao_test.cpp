// The engine's database wrapper: opening or creating the file, table definitions brought up to
// date, query definitions made when missing, field binding, and the error log lines.

#include "engine/storage/orbdao.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <mutex>
#include <vector>

#include "platform/log/module_log.h"

using namespace engine;
namespace dao = platform::dao;

namespace {

std::mutex g_mutex;
std::vector<std::string> g_lines;

// "orbdao line <digits>" followed by `tail`.
bool OrbdaoLine(const std::string& line, const std::string& tail) {
    const std::string head = "orbdao line ";
    if (line.compare(0, head.size(), head) != 0) return false;
    std::size_t i = head.size();
    const std::size_t digits = i;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9') ++i;
    return i > digits && line.substr(i) == tail;
}

void CollectLine(std::string_view text) {
    std::lock_guard<std::mutex> lk(g_mutex);
    g_lines.emplace_back(text);
}

// QueryAccessLog's text as the engine stores it.
const char kQueryAccessLog[] =
    "PARAMETERS Start Long, Stop Long, Machine Long, Remote Long;\nSELECT *\nFROM AccessLog\n"
    "WHERE (AccessLog.Time Between [Start] And [Stop])\nAND\n(\n   (\n      (\n         "
    "(AccessLog.SrcMachine = [Machine])\n         OR\n         (AccessLog.DestMachine = "
    "[Machine])\n      )\n      AND\n      ([Machine]<>0)\n   )\n   OR\n   (\n      (\n         "
    "(AccessLog.SrcRemote = [Remote])\n         OR\n         (AccessLog.DestRemote = [Remote])\n"
    "      )\n      AND\n      ([Remote]<>0)\n   )\n   OR\n   (\n      ([Machine]=0)\n      AND\n"
    "      ([Remote]=0)\n   )\n)\nORDER BY AccessLog.Time;\n";

class OrbDao : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/vtl_orbdao_XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        file_ = (dir_ / "VTLDBASE.MDB").string();
        platform::log::SetModuleLogHook({&CollectLine, nullptr});
        Lines();
        ASSERT_TRUE(engine_.Create());
    }
    void TearDown() override {
        platform::log::SetModuleLogHook({});
        std::filesystem::remove_all(dir_);
    }
    static std::vector<std::string> Lines() {
        std::lock_guard<std::mutex> lk(g_mutex);
        return std::exchange(g_lines, {});
    }
    // The AccessLog table as the engine makes it, with the columns in table order.
    void MakeAccessLog(DaoDatabase& db) {
        DaoTableDef table;
        ASSERT_EQ(db.CreateTableDef("AccessLog", 0, nullptr, nullptr, table), dao::kOk);
        ASSERT_TRUE(table.AddIndexedField("Time", false, dao::kDbLong, -1));
        for (const char* name : {"SrcUser", "SrcMachine"}) ASSERT_TRUE(table.AddField(name, dao::kDbInteger, -1));
        ASSERT_TRUE(table.AddField("SrcRemote", dao::kDbLong, -1));
        for (const char* name : {"DestUser", "DestMachine"}) ASSERT_TRUE(table.AddField(name, dao::kDbInteger, -1));
        ASSERT_TRUE(table.AddField("DestRemote", dao::kDbLong, -1));
        ASSERT_TRUE(table.AddField("URL", dao::kDbText, 255));
        ASSERT_TRUE(table.AddField("Volume", dao::kDbLong, -1));
        ASSERT_TRUE(table.AddField("Duration", dao::kDbLong, -1));
        ASSERT_TRUE(table.AddField("Type", dao::kDbInteger, -1));
        ASSERT_TRUE(table.AddField("Subtype", dao::kDbInteger, -1));
        std::shared_ptr<dao::TableDefs> defs;
        ASSERT_EQ(db->GetTableDefs(&defs), dao::kOk);
        ASSERT_EQ(defs->Append(std::shared_ptr<dao::TableDef>(table.get(), [t = table](auto*) {})), dao::kOk);
    }
    DaoTableDef OpenTableDef(DaoDatabase& db, const std::string& name) {
        std::shared_ptr<dao::TableDefs> defs;
        EXPECT_EQ(db->GetTableDefs(&defs), dao::kOk);
        std::shared_ptr<dao::TableDef> t;
        EXPECT_EQ(defs->Item(name, &t), dao::kOk);
        DaoTableDef table;
        EXPECT_EQ(table.Attach(t), dao::kOk);
        return table;
    }
    // One access-log row: time, source machine, source remote, destination remote, URL.
    static void AddRow(DaoRecordset& rs, int time, int machine, int remote, const std::string& url) {
        ASSERT_EQ(rs->AddNew(), dao::kOk);
        rs.fields().Item(kLogColumnTime).SetValue(Variant::I4(time));
        rs.fields().Item(kLogColumnSrcUser).SetValue(Variant::I2(machine ? 3 : 0));
        rs.fields().Item(kLogColumnSrcMachine).SetValue(Variant::I2(static_cast<std::int16_t>(machine)));
        rs.fields().Item(kLogColumnSrcRemote).SetValue(Variant::I4(0));
        rs.fields().Item(kLogColumnDestRemote).SetValue(Variant::I4(remote));
        rs.fields().Item(kLogColumnURL).SetValue(Variant::Text(url));
        ASSERT_EQ(rs->Update(dao::kUpdateRegular, false), dao::kOk);
    }
    std::vector<int> RunQueryAccessLog(DaoDatabase& db, int start, int stop, std::uint32_t node) {
        DaoQueryDef query;
        HRESULT hr = db.OpenQueryDef(query, "QueryAccessLog");
        if (hr == dao::kObjectNotFound) {
            std::shared_ptr<dao::QueryDef> q;
            EXPECT_EQ(db->CreateQueryDef("QueryAccessLog", kQueryAccessLog, &q), dao::kOk);
            hr = query.Attach(q);
        }
        EXPECT_EQ(hr, dao::kOk);
        query.parameters().Item(kParamStart).SetValue(Variant::I4(start));
        query.parameters().Item(kParamStop).SetValue(Variant::I4(stop));
        if (node & 0x80000000u) {
            query.parameters().Item(kParamMachine).SetValue(Variant::I2(0));
            query.parameters().Item(kParamRemote).SetValue(Variant::I4(static_cast<int>(node & 0x7FFFFFFF)));
        } else {
            query.parameters().Item(kParamMachine).SetValue(Variant::I2(static_cast<std::int16_t>(node & 0xFFFF)));
            query.parameters().Item(kParamRemote).SetValue(Variant::I4(0));
        }
        DaoRecordset rs;
        EXPECT_TRUE(query.OpenRecordset(rs, dao::kOpenForwardOnly, 0, dao::kLockReadOnly));
        std::vector<int> times;
        DaoField time;
        while (!rs.IsEOF()) {
            EXPECT_TRUE(rs.BindField(time, kLogColumnTime));
            times.push_back(time.GetValue().AsInt());
            EXPECT_EQ(rs->MoveNext(), dao::kOk);
        }
        return times;
    }

    std::filesystem::path dir_;
    std::string file_;
    DaoEngine engine_;
};

TEST_F(OrbDao, OpenCreatesAMissingFileReadOnlyIncluded) {
    DaoDatabase db;
    ASSERT_TRUE(engine_.OpenDatabase(db, file_, false, true, nullptr));
    EXPECT_TRUE(std::filesystem::exists(file_));
    EXPECT_TRUE(db->ReadOnly());
    db.Close();

    ASSERT_TRUE(engine_.OpenDatabase(db, file_, false, false, nullptr));
    MakeAccessLog(db);
    std::shared_ptr<dao::QueryDef> q;
    ASSERT_EQ(db->CreateQueryDef("QueryAccessLog", kQueryAccessLog, &q), dao::kOk);
    db.Close();
    ASSERT_TRUE(engine_.OpenDatabase(db, file_, false, false, ""));
    DaoQueryDef query;
    EXPECT_EQ(db.OpenQueryDef(query, "QueryAccessLog"), dao::kOk);
    EXPECT_EQ(OpenTableDef(db, "AccessLog").fields()->Count(), 12);
    EXPECT_TRUE(Lines().empty());
}

TEST_F(OrbDao, FailedOpenLogsTheNameThenTheError) {
    const std::string name = (dir_ / "missing" / "VTLDBASE.MDB").string();
    DaoDatabase db;
    EXPECT_FALSE(engine_.OpenDatabase(db, name, false, false, nullptr));
    EXPECT_TRUE(db.IsEmpty());
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], name);
    EXPECT_TRUE(lines[1].rfind("orbdao line ", 0) == 0) << lines[1];
    EXPECT_TRUE(lines[1].size() > 13 && lines[1].substr(lines[1].size() - 13) == " (0x800A0BEB)")
        << lines[1];
}

TEST_F(OrbDao, AddFieldBringsATableUpToDateWithoutChangingIt) {
    DaoDatabase db;
    ASSERT_TRUE(engine_.OpenDatabase(db, file_, false, false, nullptr));
    MakeAccessLog(db);
    DaoTableDef table = OpenTableDef(db, "AccessLog");
    const int indexes = table.indexes()->Count();
    EXPECT_EQ(indexes, 1);
    // An existing field keeps its type and size, and gets no index.
    EXPECT_TRUE(table.AddField("Time", dao::kDbText, 10));
    EXPECT_TRUE(table.AddIndexedField("URL", true, dao::kDbText, 255));
    EXPECT_TRUE(table.AddField("Subject", dao::kDbText, 255));
    EXPECT_TRUE(table.AddField("subject", dao::kDbText, 255));

    table = OpenTableDef(db, "AccessLog");
    EXPECT_EQ(table.fields()->Count(), 13);
    EXPECT_EQ(table.indexes()->Count(), indexes);
    DaoField time = table.fields().Item(Variant::Text("Time"));
    EXPECT_EQ(time->Type(), dao::kDbLong);
    for (const char* name : {"URL", "Subject"}) {
        bool allow = false;
        ASSERT_EQ(table.fields().Item(Variant::Text(name))->GetAllowZeroLength(&allow), dao::kOk);
        EXPECT_TRUE(allow) << name;
    }
    // A Text field found without the property gets it too.
    std::shared_ptr<dao::Field> bare;
    ASSERT_EQ(table->CreateField("Note", dao::kDbText, Variant::I4(20), &bare), dao::kOk);
    ASSERT_EQ(table.fields()->Append(bare), dao::kOk);
    EXPECT_TRUE(table.AddField("Note", dao::kDbText, 20));
    bool allow = false;
    OpenTableDef(db, "AccessLog").fields().Item(Variant::Text("Note"))->GetAllowZeroLength(&allow);
    EXPECT_TRUE(allow);
    // A new indexed field of an existing table gets its index.
    EXPECT_TRUE(table.AddIndexedField("Serial", true, dao::kDbLong, -1));
    EXPECT_EQ(OpenTableDef(db, "AccessLog").indexes()->Count(), indexes + 1);
    EXPECT_TRUE(Lines().empty());
}

TEST_F(OrbDao, MissingQueryIsCreatedAndRunsWithItsParameters) {
    DaoDatabase db;
    ASSERT_TRUE(engine_.OpenDatabase(db, file_, false, false, nullptr));
    MakeAccessLog(db);
    DaoRecordset append;
    ASSERT_EQ(db.OpenRecordset(append, "AccessLog", dao::kOpenTable, 9, dao::kLockPessimistic), dao::kOk);
    AddRow(append, 300, 7, 0, "/c");
    AddRow(append, 100, 0, 5, "/a");
    AddRow(append, 200, 65535, 0, "/b");
    AddRow(append, 400, 0, 5, "/d");
    AddRow(append, 500, 7, 0, "/e");

    DaoQueryDef query;
    EXPECT_EQ(db.OpenQueryDef(query, "QueryAccessLog"), dao::kObjectNotFound);
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(RunQueryAccessLog(db, 100, 400, 0), (std::vector<int>{100, 200, 300, 400}));
    EXPECT_EQ(RunQueryAccessLog(db, 0, 1000, 0x80000005u), (std::vector<int>{100, 400}));
    EXPECT_EQ(RunQueryAccessLog(db, 0, 1000, 0x00030007u), (std::vector<int>{300, 500}));
    EXPECT_EQ(RunQueryAccessLog(db, 0, 1000, 0x0003FFFFu), (std::vector<int>{200}));
    EXPECT_EQ(db.OpenQueryDef(query, "QueryAccessLog"), dao::kOk);
}

TEST_F(OrbDao, AppendRecordsetOpensReadOnlyAndRefusesAddNew) {
    DaoDatabase db;
    ASSERT_TRUE(engine_.OpenDatabase(db, file_, false, false, nullptr));
    MakeAccessLog(db);
    db.Close();
    ASSERT_TRUE(engine_.OpenDatabase(db, file_, false, true, nullptr));
    DaoRecordset append;
    ASSERT_EQ(db.OpenRecordset(append, "AccessLog", dao::kOpenTable, 9, dao::kLockPessimistic), dao::kOk);
    EXPECT_EQ(append->AddNew(), dao::kReadOnly);
    DaoRecordset missing;
    EXPECT_EQ(db.OpenRecordset(missing, "Network_Map", dao::kOpenTable, 0, dao::kLockPessimistic),
              dao::kItemNotFound);
    EXPECT_TRUE(Lines().empty());  // operations that return an HRESULT log nothing
}

TEST_F(OrbDao, BindFieldNeedsAnOpenRecordsetAndBindsOnce) {
    DaoDatabase db;
    ASSERT_TRUE(engine_.OpenDatabase(db, file_, false, false, nullptr));
    MakeAccessLog(db);
    DaoRecordset rs;
    DaoField field;
    EXPECT_FALSE(rs.BindField(field, kLogColumnURL));
    EXPECT_TRUE(Lines().empty());
    EXPECT_EQ(field.GetValue(), Variant());  // an empty holder reads Empty

    ASSERT_EQ(db.OpenRecordset(rs, "AccessLog", dao::kOpenTable, 9, dao::kLockPessimistic), dao::kOk);
    ASSERT_TRUE(rs.BindField(field, kLogColumnURL));
    EXPECT_EQ(field->Name(), "URL");
    EXPECT_TRUE(rs.BindField(field, kLogColumnTime));  // already bound: stays URL
    EXPECT_EQ(field->Name(), "URL");
    DaoField subject;
    EXPECT_FALSE(rs.BindField(subject, kLogColumnSubject));
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    // The COM error took the error information with it: the line gives the code only.
    EXPECT_TRUE(OrbdaoLine(lines[0], " : DAO error 0x800A0CC1")) << lines[0];
    // Closing keeps the bound members; their reads then fail as COM errors.
    rs.Close();
    EXPECT_THROW(field.GetValue(), ComError);
}

TEST_F(OrbDao, BoolOperationsLogUnderOrbdao) {
    DaoDatabase db;
    ASSERT_TRUE(engine_.OpenDatabase(db, file_, false, false, nullptr));
    MakeAccessLog(db);
    std::shared_ptr<dao::QueryDef> q;
    ASSERT_EQ(db->CreateQueryDef("QueryAccessLog", kQueryAccessLog, &q), dao::kOk);
    DaoQueryDef query;
    ASSERT_EQ(db.OpenQueryDef(query, "QueryAccessLog"), dao::kOk);
    DaoRecordset rs;
    EXPECT_FALSE(query.OpenRecordset(rs, dao::kOpenForwardOnly, 0, dao::kLockReadOnly));
    EXPECT_TRUE(rs.IsEmpty());
    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(OrbdaoLine(lines[0], " : Too few parameters. Expected 4. (0x800A0BF5)"))
        << lines[0];
}

TEST_F(OrbDao, ErrorLogLines) {
    dao::ClearErrorInfo();
    LogDaoError("urldata", 412, static_cast<HRESULT>(0x800A0C25u));
    dao::Fail(dao::kNoCurrentRecord, "DAO.Recordset");
    LogDaoError("idfile", 97, dao::kNoCurrentRecord);

    dao::Fail(dao::kItemNotFound, "DAO.Parameters", "no parameter 'Machin'");
    try {
        DaoParameters params;
        std::shared_ptr<dao::QueryDef> q;
        DaoDatabase db;
        ASSERT_TRUE(engine_.OpenDatabase(db, file_, false, false, nullptr));
        ASSERT_EQ(db->CreateQueryDef("", kQueryAccessLog, &q), dao::kOk);
        DaoQueryDef query;
        ASSERT_EQ(query.Attach(q), dao::kOk);
        query.parameters().Item(Variant::Text("Machin"));
        FAIL() << "no error raised";
    } catch (const ComError& e) {
        LogComError("urldata", 503, e);
    }
    LogComError("GENREP", 7, ComError(static_cast<HRESULT>(0x80040205u), "", ""));
    LogComError("GENREP", 8, ComError(static_cast<HRESULT>(0x80001234u), "", ""));
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "urldata line 412 : DAO error 0x800A0C25",
                           "idfile line 97 : No current record. (0x800A0BCD)",
                           "urldata line 503 : Item not found in this collection. (0x800A0CC1)",
                           "=Com error from DAO.Parameters Item not found in this collection: no "
                           "parameter 'Machin'.",
                           "GENREP line 7 : IDispatch error #5 (0x80040205)",
                           "=Com error from  ",
                           "GENREP line 8 : Unknown error 0x80001234 (0x80001234)",
                           "=Com error from  ",
                       }));
}

TEST_F(OrbDao, ReleaseDropsTheEngine) {
    EXPECT_FALSE(engine_.Release());
    EXPECT_TRUE(engine_.IsEmpty());
    DaoDatabase db;
    EXPECT_FALSE(engine_.OpenDatabase(db, file_, false, false, nullptr));
    EXPECT_EQ(Lines().size(), 2u);
}

}  // namespace
