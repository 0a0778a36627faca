#include "engine/accesslog/access_log.h"

#include "engine/accesslog/access_log_seam.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "dblib/access_log_schema.h"
#include "engine/core/engine_settings.h"

namespace {

namespace dao = platform::dao;
using engine::AccessLogRecord;
using engine::DaoDatabase;
using engine::DaoRecordset;
using engine::UrlDataRecordset;
using engine::Variant;

constexpr uint32_t kRemote = 0x80000000u;

AccessLogRecord Record(uint32_t time, uint32_t source, uint32_t destination, const std::string& url,
                       uint16_t type = 4, uint16_t subtype = 80) {
    AccessLogRecord r{};
    r.volume = 1000 + static_cast<int32_t>(time);
    r.duration = 2;
    r.time = time;
    r.source = source;
    r.destination = destination;
    r.type = type;
    r.subtype = subtype;
    std::strncpy(r.url, url.c_str(), sizeof r.url - 1);
    return r;
}

class AccessLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/vtl_accesslog_XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        engine::ResetSettings();
        ASSERT_TRUE(engine_.Create());
        Open(false);
    }
    void TearDown() override {
        engine::CloseAccessLogRecordset();
        db_.Close();
        engine::ResetSettings();
        std::filesystem::remove_all(dir_);
    }
    void Open(bool read_only) {
        ASSERT_TRUE(engine_.OpenDatabase(db_, (dir_ / "VTLDBASE.MDB").string(), false, read_only,
                                         nullptr));
    }
    void Reopen(bool read_only) {
        engine::CloseAccessLogRecordset();
        db_.Close();
        db_ = DaoDatabase();
        Open(read_only);
    }

    bool Add(const AccessLogRecord& record) {
        uint64_t mark = 0;
        return engine::AccessLogRecordset().AddRecord(record, mark);
    }

    std::vector<AccessLogRecord> Query(uint32_t start, uint32_t stop, uint32_t node) {
        db_->Flush();
        UrlDataRecordset rs;
        std::vector<AccessLogRecord> rows;
        EXPECT_TRUE(engine::RunQueryAccessLog(db_, start, stop, node, rs));
        while (!rs.IsEOF()) {
            rows.push_back(rs.ReadRecord());
            rs->MoveNext();
        }
        return rows;
    }

    // The stored values of a column, in Time order.
    std::vector<Variant> Column(const std::string& name) {
        db_->Flush();
        DaoRecordset rs;
        std::vector<Variant> values;
        EXPECT_EQ(db_.OpenRecordset(rs, "SELECT * FROM AccessLog ORDER BY Time", 8, 0, 4), dao::kOk);
        while (!rs.IsEOF()) {
            values.push_back(rs.fields().Item(Variant::Text(name)).GetValue());
            rs->MoveNext();
        }
        return values;
    }

    std::vector<std::string> ColumnNames() {
        std::shared_ptr<dao::TableDefs> defs;
        EXPECT_EQ(db_->GetTableDefs(&defs), dao::kOk);
        std::shared_ptr<dao::TableDef> table;
        EXPECT_EQ(defs->Item("AccessLog", &table), dao::kOk);
        engine::DaoTableDef def;
        EXPECT_EQ(def.Attach(table), dao::kOk);
        std::vector<std::string> names;
        for (int i = 0; i < def.fields()->Count(); ++i) {
            std::shared_ptr<dao::Field> field;
            def.fields()->Item(Variant::I4(i), &field);
            names.push_back(field->Name());
        }
        return names;
    }

    // A row as another tool might write it, straight into the table.
    void RawRow(int time, const Variant& type, const Variant& subtype, const std::string& url) {
        DaoRecordset rs;
        ASSERT_EQ(db_.OpenRecordset(rs, "AccessLog", 1, 0, 2), dao::kOk);
        ASSERT_EQ(rs->AddNew(), dao::kOk);
        rs.fields().Item(engine::kLogColumnTime).SetValue(Variant::I4(time));
        rs.fields().Item(engine::kLogColumnType).SetValue(type);
        rs.fields().Item(engine::kLogColumnSubtype).SetValue(subtype);
        rs.fields().Item(engine::kLogColumnURL).SetValue(Variant::Text(url));
        ASSERT_EQ(rs->Update(), dao::kOk);
    }

    std::filesystem::path dir_;
    engine::DaoEngine engine_;
    DaoDatabase db_;
};

TEST_F(AccessLogTest, preparation_makes_the_table_in_column_order_and_subject_only_when_on) {
    ASSERT_TRUE(engine::PrepareAccessLog(db_, false));
    const std::vector<std::string> without_subject = {
        "Time", "SrcUser", "SrcMachine", "SrcRemote", "DestUser", "DestMachine", "DestRemote",
        "URL", "Volume", "Duration", "Type", "Subtype"};
    EXPECT_EQ(ColumnNames(), without_subject);

    Reopen(false);
    engine::Settings().EmailSubject = 1;
    ASSERT_TRUE(engine::PrepareAccessLog(db_, false));
    std::vector<std::string> with_subject = without_subject;
    with_subject.push_back("Subject");
    EXPECT_EQ(ColumnNames(), with_subject);
}

TEST_F(AccessLogTest, preparation_renews_the_query_text_and_read_only_mode_only_opens) {
    engine::DaoQueryDef stale;
    std::shared_ptr<dao::QueryDef> created;
    ASSERT_EQ(db_->CreateQueryDef("QueryAccessLog", "SELECT 1;", &created), dao::kOk);
    ASSERT_TRUE(engine::PrepareAccessLog(db_, false));
    ASSERT_EQ(db_.OpenQueryDef(stale, "QueryAccessLog"), dao::kOk);
    std::string text;
    ASSERT_EQ(stale->GetSQL(&text), dao::kOk);
    EXPECT_EQ(text, std::string(dblib::kQueryAccessLogText));
    stale.Close();

    Reopen(true);
    EXPECT_TRUE(engine::PrepareAccessLog(db_, true));
    uint64_t mark = 0;
    EXPECT_FALSE(engine::AccessLogRecordset().AddRecord(Record(10, 1, 2, "/"), mark));
    EXPECT_EQ(mark, 1u);
}

TEST_F(AccessLogTest, read_only_mode_without_the_table_fails) {
    Reopen(true);
    EXPECT_FALSE(engine::PrepareAccessLog(db_, true));
}

TEST_F(AccessLogTest, the_database_object_prepares_and_closes_the_access_log_by_default) {
    const engine::AccessLogCalls calls = engine::DefaultAccessLogCalls();
    ASSERT_TRUE(calls.PrepareAccessLog(db_, false));
    EXPECT_EQ(ColumnNames().size(), 12u);
    EXPECT_TRUE(Add(Record(10, 1, 2, "/a")));
    calls.CloseAccessLogRecordset();
    EXPECT_FALSE(Add(Record(20, 1, 2, "/b")));
    EXPECT_EQ(Query(0, 100, 0).size(), 1u);
}

TEST_F(AccessLogTest, written_mark_lets_each_record_through_once) {
    ASSERT_TRUE(engine::PrepareAccessLog(db_, false));
    uint64_t mark = 1;
    EXPECT_FALSE(engine::AccessLogRecordset().AddRecord(Record(10, 1, 2, "/a"), mark));
    mark = 0;
    EXPECT_TRUE(engine::AccessLogRecordset().AddRecord(Record(10, 1, 2, "/a"), mark));
    EXPECT_EQ(mark, 1u);
    EXPECT_FALSE(engine::AccessLogRecordset().AddRecord(Record(10, 1, 2, "/a"), mark));
    EXPECT_EQ(Query(0, 100, 0).size(), 1u);
}

TEST_F(AccessLogTest, row_whose_setter_fails_is_cancelled_and_keeps_its_mark) {
    ASSERT_TRUE(engine::PrepareAccessLog(db_, false));  // no Subject column
    engine::Settings().EmailSubject = 1;                  // so SetSubject cannot bind
    uint64_t mark = 0;
    EXPECT_FALSE(engine::AccessLogRecordset().AddRecord(Record(10, 1, 2, "/a"), mark));
    EXPECT_EQ(mark, 1u);
    engine::Settings().EmailSubject = 0;
    EXPECT_TRUE(Add(Record(20, 1, 2, "/b")));
    const auto rows = Query(0, 100, 0);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_STREQ(rows[0].url, "/b");
}

TEST_F(AccessLogTest, ends_are_stored_by_their_parts_and_read_back_whole) {
    ASSERT_TRUE(engine::PrepareAccessLog(db_, false));
    const uint32_t user3_machine258 = (3u << 16) | 258;
    const uint32_t machine65535 = (1u << 16) | 65535;
    ASSERT_TRUE(Add(Record(10, kRemote | 5, user3_machine258, "/a")));
    ASSERT_TRUE(Add(Record(20, machine65535, kRemote | 7, "/b")));
    const auto src_remote = Column("SrcRemote");
    const auto dest_machine = Column("DestMachine");
    const auto src_machine = Column("SrcMachine");
    EXPECT_EQ(src_remote[0].AsInt(), 5);
    EXPECT_EQ(dest_machine[0].AsInt(), 258);
    EXPECT_EQ(src_machine[1].type(), dao::VarType::I2);
    EXPECT_EQ(src_machine[1].AsI2(), -1);
    const auto rows = Query(0, 100, 0);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].source, kRemote | 5);
    EXPECT_EQ(rows[0].destination, user3_machine258);
    EXPECT_EQ(rows[1].source, machine65535);
    EXPECT_EQ(rows[1].destination, kRemote | 7);
    EXPECT_EQ(rows[0].volume, 1010);
    EXPECT_EQ(rows[0].duration, 2);
    EXPECT_EQ(rows[0].time, 10u);
}

TEST_F(AccessLogTest, type_and_subtype_fall_back_when_zero_or_null) {
    ASSERT_TRUE(engine::PrepareAccessLog(db_, false));
    const struct {
        Variant type, subtype;
        const char* url;
        uint16_t want_type, want_subtype;
    } cases[] = {
        {Variant::I2(0), Variant::I2(0), "FROM:<a@b>to:<c@d>", 4, 25},
        {Variant::Null(), Variant::Null(), "From:<a@b>", 4, 25},
        {Variant::I2(0), Variant::I2(0), "to:<c@d>", 4, 25},
        {Variant::I2(0), Variant::I2(0), "/index.html", 4, 80},
        {Variant::I2(0), Variant::I2(0), "", 4, 80},
        {Variant::I2(10), Variant::I2(3), "/clip", 10, 3},
    };
    int time = 1;
    for (const auto& c : cases) RawRow(time++, c.type, c.subtype, c.url);
    const auto rows = Query(0, 100, 0);
    ASSERT_EQ(rows.size(), std::size(cases));
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].type, cases[i].want_type) << cases[i].url;
        EXPECT_EQ(rows[i].subtype, cases[i].want_subtype) << cases[i].url;
    }
}

TEST_F(AccessLogTest, texts_are_cut_to_254_characters) {
    engine::Settings().EmailSubject = 1;
    ASSERT_TRUE(engine::PrepareAccessLog(db_, false));
    AccessLogRecord full = Record(10, 1, 2, "");
    std::memset(full.url, 'u', sizeof full.url);          // no NUL in the field at all
    std::memset(full.subject, 's', sizeof full.subject);  // a 255-character subject
    ASSERT_TRUE(Add(full));
    AccessLogRecord exact = Record(20, 1, 2, std::string(254, 'e'));
    ASSERT_TRUE(Add(exact));
    RawRow(30, Variant::I2(4), Variant::I2(80), std::string(255, 'x'));

    EXPECT_EQ(Column("URL")[0].AsText(), std::string(254, 'u'));
    EXPECT_EQ(Column("Subject")[0].AsText(), std::string(254, 's'));
    const auto rows = Query(0, 100, 0);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(std::string(rows[1].url), std::string(254, 'e'));
    EXPECT_EQ(std::string(rows[2].url), std::string(254, 'x'));
}

TEST_F(AccessLogTest, subject_is_neither_written_nor_read_when_off) {
    engine::Settings().EmailSubject = 1;
    ASSERT_TRUE(engine::PrepareAccessLog(db_, false));
    AccessLogRecord mail = Record(10, 1, kRemote | 2, "from:<a@b>to:<c@d>", 11, 2);
    std::strcpy(mail.subject, "Hello");
    ASSERT_TRUE(Add(mail));
    EXPECT_STREQ(Query(0, 100, 0)[0].subject, "Hello");

    engine::Settings().EmailSubject = 0;
    ASSERT_TRUE(Add(Record(20, 1, kRemote | 2, "from:<a@b>", 11, 2)));
    EXPECT_TRUE(Column("Subject")[1].IsNull());
    EXPECT_STREQ(Query(0, 100, 0)[0].subject, "");  // the stored "Hello" is not read
}

TEST_F(AccessLogTest, query_selects_by_range_and_node_in_time_order) {
    ASSERT_TRUE(engine::PrepareAccessLog(db_, false));
    const uint32_t machine7 = (2u << 16) | 7;
    const uint32_t machine40000 = 40000;  // stored as a negative Integer
    ASSERT_TRUE(Add(Record(50, machine7, kRemote | 9, "/late")));
    ASSERT_TRUE(Add(Record(10, machine40000, kRemote | 9, "/early")));
    ASSERT_TRUE(Add(Record(30, kRemote | 4, machine7, "/inbound")));
    ASSERT_TRUE(Add(Record(70, machine40000, kRemote | 4, "/outside")));

    auto urls = [&](uint32_t start, uint32_t stop, uint32_t node) {
        std::vector<std::string> out;
        for (const auto& r : Query(start, stop, node)) out.push_back(r.url);
        return out;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(urls(10, 50, 0), (V{"/early", "/inbound", "/late"}));
    EXPECT_EQ(urls(11, 49, 0), (V{"/inbound"}));
    EXPECT_EQ(urls(0, 100, kRemote | 9), (V{"/early", "/late"}));
    EXPECT_EQ(urls(0, 100, kRemote | 4), (V{"/inbound", "/outside"}));
    EXPECT_EQ(urls(0, 100, machine7), (V{"/inbound", "/late"}));
    EXPECT_EQ(urls(0, 100, (5u << 16) | 7), (V{"/inbound", "/late"}));  // any user on it
    EXPECT_EQ(urls(0, 100, machine40000), (V{"/early", "/outside"}));
}

TEST_F(AccessLogTest, missing_query_is_created_at_query_time) {
    // The table as an older database has it, without the query definition.
    engine::DaoTableDef table;
    ASSERT_EQ(db_.CreateTableDef("AccessLog", 0, nullptr, nullptr, table), dao::kOk);
    for (const auto& c : dblib::AccessLogColumns()) ASSERT_TRUE(table.AddField(c.name, c.type, c.size));
    std::shared_ptr<dao::TableDefs> defs;
    ASSERT_EQ(db_->GetTableDefs(&defs), dao::kOk);
    ASSERT_EQ(defs->Append(std::shared_ptr<dao::TableDef>(table.get(), [t = table](auto*) {})), dao::kOk);
    RawRow(10, Variant::I2(4), Variant::I2(80), "/a");
    {
        engine::DaoQueryDef query;
        ASSERT_EQ(db_.OpenQueryDef(query, "QueryAccessLog"), dao::kObjectNotFound);
    }
    EXPECT_EQ(Query(0, 100, 0).size(), 1u);
    engine::DaoQueryDef query;
    ASSERT_EQ(db_.OpenQueryDef(query, "QueryAccessLog"), dao::kOk);
    std::string text;
    ASSERT_EQ(query->GetSQL(&text), dao::kOk);
    EXPECT_EQ(text, std::string(dblib::kQueryAccessLogText));
}

}  // namespace
