#include "engine/netmap/network_map_recordset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dblib/network_map_schema.h"
#include "engine/core/engine_strings.h"
#include "tests/engine/netmap/network_map_test_support.h"

namespace {

namespace dao = platform::dao;
using engine::NetworkMapRow;
using engine::Variant;
using netmap_test::Ip;
using netmap_test::Row;
namespace rt = platform::runtime;

class NetworkMapRecordsetTest : public netmap_test::NetworkMapDatabaseTest {
protected:
    std::vector<std::string> ColumnNames() {
        std::shared_ptr<dao::TableDefs> defs;
        EXPECT_EQ(db_->GetTableDefs(&defs), dao::kOk);
        std::shared_ptr<dao::TableDef> table;
        if (defs->Item("Network_Map", &table) != dao::kOk) return {};
        engine::DaoTableDef def;
        EXPECT_EQ(def.Attach(table), dao::kOk);
        std::vector<std::string> names;
        for (int i = 0; i < def.fields()->Count(); ++i) {
            std::shared_ptr<dao::Field> field;
            def.fields()->Item(Variant::I4(i), &field);
            names.push_back(field->Name() + ":" + std::to_string(field->Type()));
        }
        return names;
    }

    // The stored value of a column of the first row, as another reader sees it.
    Variant Stored(const char* column) {
        db_->Flush();
        engine::DaoRecordset rs;
        EXPECT_EQ(db_.OpenRecordset(rs, "SELECT * FROM Network_Map", 8, 0, 4), dao::kOk);
        return rs.fields().Item(Variant::Text(column)).GetValue();
    }
};

TEST_F(NetworkMapRecordsetTest, open_makes_the_table_in_column_order_with_its_types) {
    ASSERT_TRUE(engine::OpenNetworkMapTable(db_, false));
    const std::vector<std::string> expected = {
        "Timestamp:4", "From:4", "To:4", "Distance:3", "Delay:4", "Source:4", "Dest:4"};
    EXPECT_EQ(ColumnNames(), expected);

    // Opened again, the table is found and kept as it is.
    Reopen(false);
    ASSERT_TRUE(engine::OpenNetworkMapTable(db_, false));
    EXPECT_EQ(ColumnNames(), expected);
}

TEST_F(NetworkMapRecordsetTest, read_only_open_without_the_table_makes_none_and_stores_nothing) {
    Reopen(true);
    EXPECT_TRUE(engine::OpenNetworkMapTable(db_, true));
    EXPECT_TRUE(ColumnNames().empty());
    EXPECT_FALSE(engine::TheNetworkMapRecordset().AddRecord(Row(1, 1, 2, 1, 0, 1, 2)));
    EXPECT_FALSE(engine::TheNetworkMapRecordset().Purge(0));
}

TEST_F(NetworkMapRecordsetTest, rows_store_addresses_first_octet_lowest_as_signed_longs) {
    ASSERT_TRUE(engine::OpenNetworkMapTable(db_, false));
    const uint32_t far = Ip(192, 168, 200, 9);  // 0x09C8A8C0: its high bit set
    ASSERT_TRUE(engine::TheNetworkMapRecordset().AddRecord(
        Row(1000, Ip(10, 0, 0, 1), far, 3, -250, Ip(10, 0, 0, 1), far)));
    EXPECT_EQ(Stored("To").type(), dao::VarType::I4);
    EXPECT_EQ(Stored("To").AsInt(), static_cast<int32_t>(0x09C8A8C0u));
    EXPECT_EQ(Stored("Distance").type(), dao::VarType::I2);
    EXPECT_EQ(Stored("Delay").AsInt(), -250);
    const uint32_t high = Ip(10, 0, 0, 200);  // 0xC800000A: a negative Long
    ASSERT_TRUE(engine::TheNetworkMapRecordset().AddRecord(Row(1001, 0, high, 1, 5, 0, high)));
    const std::vector<NetworkMapRow> rows = All();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], Row(1000, Ip(10, 0, 0, 1), far, 3, -250, Ip(10, 0, 0, 1), far));
    EXPECT_EQ(rows[1], Row(1001, 0, high, 1, 5, 0, high));
}

TEST_F(NetworkMapRecordsetTest, query_selects_by_time_source_and_destination_in_its_order) {
    ASSERT_TRUE(engine::OpenNetworkMapTable(db_, false));
    engine::NetworkMapRecordset& map = engine::TheNetworkMapRecordset();
    const uint32_t here = Ip(10, 0, 0, 1), there = Ip(10, 0, 0, 2);
    const uint32_t a = Ip(192, 0, 2, 1), b = Ip(198, 51, 100, 200);
    // Stored out of order: the query sorts by Timestamp, Dest, Distance, Dest as a signed Long
    // (b, 0xC86433C6, before a).
    const NetworkMapRow rows[] = {
        Row(200, here, b, 2, 10, here, b), Row(200, here, a, 1, 10, here, a),
        Row(100, here, b, 2, 10, here, b), Row(100, here, b, 1, 10, here, b),
        Row(300, there, a, 1, 10, there, a),
    };
    for (const NetworkMapRow& r : rows) ASSERT_TRUE(map.AddRecord(r));

    EXPECT_EQ(All(), (std::vector<NetworkMapRow>{rows[3], rows[2], rows[0], rows[1], rows[4]}));
    EXPECT_EQ(Query(0, 0x7FFFFFFF, 0, b), (std::vector<NetworkMapRow>{rows[3], rows[2], rows[0]}));
    EXPECT_EQ(Query(0, 0x7FFFFFFF, there, 0), (std::vector<NetworkMapRow>{rows[4]}));
    EXPECT_EQ(Query(0, 0x7FFFFFFF, here, a), (std::vector<NetworkMapRow>{rows[1]}));
    EXPECT_EQ(Query(150, 250, 0, 0), (std::vector<NetworkMapRow>{rows[0], rows[1]}));
    EXPECT_TRUE(Query(0, 0x7FFFFFFF, Ip(10, 9, 9, 9), 0).empty());
}

TEST_F(NetworkMapRecordsetTest, query_definition_is_created_from_string_1060_when_missing) {
    EXPECT_EQ(engine::EngineStringText(1060), dblib::kQueryNetworkMapText);
    ASSERT_TRUE(engine::OpenNetworkMapTable(db_, false));
    All();
    engine::DaoQueryDef query;
    ASSERT_EQ(db_.OpenQueryDef(query, "QueryNetworkMap"), dao::kOk);
    std::string sql;
    ASSERT_EQ(query->GetSQL(&sql), dao::kOk);
    EXPECT_EQ(sql, dblib::kQueryNetworkMapText);
    query.Close();
    // A query that exists is used as it stands.
    All();
}

TEST_F(NetworkMapRecordsetTest, query_without_the_table_fails) {
    engine::NetworkMapRecordset rs;
    db_->Flush();
    EXPECT_FALSE(engine::RunQueryNetworkMap(db_, 0, 100, 0, 0, rs));
}

// Rows at the edges of the cut-off: local midnight `days` days before today, or now for 0.
TEST_F(NetworkMapRecordsetTest, purge_deletes_the_rows_before_the_cut_off) {
    netmap_test::ScopedTimeZone zone("CET-1");  // now is 16:00 local, 2001-03-10
    const uint32_t now = static_cast<uint32_t>(kNow);
    const uint32_t yesterday_midnight = 984092400;  // 2001-03-09 00:00 CET
    const uint32_t times[] = {yesterday_midnight - 1, yesterday_midnight, now - 1, now};
    struct Case {
        int days;
        size_t kept_from;  // the first of `times` that stays
    };
    for (const Case c : {Case{1, 1}, Case{0, 3}}) {
        SCOPED_TRACE(c.days);
        ASSERT_TRUE(engine::OpenNetworkMapTable(db_, false));
        engine::NetworkMapRecordset& map = engine::TheNetworkMapRecordset();
        for (const uint32_t t : times) ASSERT_TRUE(map.AddRecord(Row(t, 1, 2, 1, 0, 1, 2)));
        EXPECT_TRUE(map.Purge(c.days));
        std::vector<uint32_t> kept;
        for (const NetworkMapRow& r : All()) kept.push_back(r.timestamp);
        EXPECT_EQ(kept, std::vector<uint32_t>(std::begin(times) + c.kept_from, std::end(times)));
        // A second later every row is older than now.
        clock_->SetSystemTime(rt::UnixSecondsToFileTime(kNow + 1));
        engine::ForgetTimeNow();
        ASSERT_TRUE(map.Purge(0));
        EXPECT_TRUE(All().empty());
        clock_->SetSystemTime(rt::UnixSecondsToFileTime(kNow));
        engine::ForgetTimeNow();
    }
    // An empty table purges to true.
    EXPECT_TRUE(engine::TheNetworkMapRecordset().Purge(0));
}

TEST_F(NetworkMapRecordsetTest, closed_recordset_stores_and_purges_nothing) {
    engine::CloseNetworkMapTable();
    engine::NetworkMapRecordset& map = engine::TheNetworkMapRecordset();
    EXPECT_FALSE(map.AddRecord(Row(1, 1, 2, 1, 0, 1, 2)));
    EXPECT_FALSE(map.Purge(0));

    ASSERT_TRUE(engine::OpenNetworkMapTable(db_, false));
    ASSERT_TRUE(map.AddRecord(Row(1, 1, 2, 1, 0, 1, 2)));
    engine::CloseNetworkMapTable();
    EXPECT_FALSE(map.AddRecord(Row(2, 1, 2, 1, 0, 1, 2)));
    EXPECT_FALSE(map.Purge(0));
    EXPECT_EQ(All().size(), 1u);
}

TEST_F(NetworkMapRecordsetTest, read_only_database_refuses_rows_and_the_next_row_still_works) {
    ASSERT_TRUE(engine::OpenNetworkMapTable(db_, false));
    Reopen(true);
    ASSERT_TRUE(engine::OpenNetworkMapTable(db_, true));
    EXPECT_FALSE(engine::TheNetworkMapRecordset().AddRecord(Row(1, 1, 2, 1, 0, 1, 2)));
    Reopen(false);
    ASSERT_TRUE(engine::OpenNetworkMapTable(db_, false));
    EXPECT_TRUE(engine::TheNetworkMapRecordset().AddRecord(Row(1, 1, 2, 1, 0, 1, 2)));
    EXPECT_EQ(All().size(), 1u);
}

}  // namespace
