// Statements, server texts and numbers of the oci layer, without a server.

#include "platform/oci/statement_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace platform::oci {
namespace {

TEST(OciPlaceholders, BecomeNumberedInOrderOfFirstAppearance) {
    const struct {
        std::string sql;
        std::string text;
        std::vector<std::string> names;
    } cases[] = {
        {"insert into T values (:1, :2, :3)", "insert into T values ($1, $2, $3)", {"1", "2", "3"}},
        {"select * from T where ID = :1", "select * from T where ID = $1", {"1"}},
        {"update T set A = :2 where ID = :1", "update T set A = $1 where ID = $2", {"2", "1"}},
        {"select :Name, :name, :x_1 from T", "select $1, $1, $2 from T", {"name", "x_1"}},
        {"insert into T values (:10, :1)", "insert into T values ($1, $2)", {"10", "1"}},
        // quoted texts, quoted names, comments and casts keep their colons
        {"select ':1', \"a:2\", x::text, :3 -- :4\nfrom T /* :5 */ where a = 'it''s :6'",
         "select ':1', \"a:2\", x::text, $1 -- :4\nfrom T /* :5 */ where a = 'it''s :6'", {"3"}},
        {"select 1 from T", "select 1 from T", {}},
        {"select a: from T", "select a: from T", {}},
    };
    for (const auto& c : cases) {
        const TranslatedStatement t = TranslatePlaceholders(c.sql);
        EXPECT_EQ(t.text, c.text) << c.sql;
        EXPECT_EQ(t.names, c.names) << c.sql;
    }
}

TEST(OciStatementKind, DataDefinitionByTheFirstWord) {
    for (const char* sql : {"DROP TABLE T", "create table T (ID numeric)", "  Alter table T add X int",
                            "TRUNCATE TABLE AccessLog", "analyze T", "-- note\n/* x */ create index i on T(a)"}) {
        EXPECT_TRUE(IsDataDefinition(sql)) << sql;
    }
    for (const char* sql : {"select * from T", "insert into T values (1)", "update T set a = 1",
                            "delete from T", "", "dropped", "with x as (select 1) select * from x"}) {
        EXPECT_FALSE(IsDataDefinition(sql)) << sql;
    }
}

TEST(OciServerText, DatabaseOrHostPortAndDatabase) {
    const struct {
        std::string server;
        std::string host, port, database;
    } good[] = {
        {"", "", "", ""},
        {"vantrel", "", "", "vantrel"},
        {"db.example:5433/vantrel", "db.example", "5433", "vantrel"},
        {"db.example/vantrel", "db.example", "", "vantrel"},
        {"/run/pg:5432/vantrel", "/run/pg", "5432", "vantrel"},
        {"/run/pg/vantrel", "/run/pg", "", "vantrel"},
    };
    for (const auto& c : good) {
        const auto s = ParseServerText(c.server);
        ASSERT_TRUE(s.has_value()) << c.server;
        EXPECT_EQ(s->host, c.host) << c.server;
        EXPECT_EQ(s->port, c.port) << c.server;
        EXPECT_EQ(s->database, c.database) << c.server;
    }
    for (const char* bad : {"host:port/db", "host:5432/", "host:/db"}) {
        EXPECT_FALSE(ParseServerText(bad).has_value()) << bad;
    }
}

TEST(OciNumbers, WholeNumbersOnly) {
    EXPECT_EQ(ParseWholeNumber("-5"), -5);
    EXPECT_EQ(ParseWholeNumber("12.000"), 12);
    EXPECT_EQ(ParseWholeNumber("+7"), 7);
    EXPECT_EQ(ParseWholeNumber("-9223372036854775808"), INT64_MIN);
    EXPECT_EQ(ParseWholeNumber("9223372036854775808"), std::nullopt);
    EXPECT_EQ(ParseUnsignedWholeNumber("3355443210"), 3355443210u);
    EXPECT_EQ(ParseUnsignedWholeNumber("18446744073709551615"), UINT64_MAX);
    EXPECT_EQ(ParseUnsignedWholeNumber("18446744073709551616"), std::nullopt);
    EXPECT_EQ(ParseUnsignedWholeNumber("-1"), std::nullopt);
    EXPECT_EQ(ParseUnsignedWholeNumber("-0"), 0u);
    for (const char* bad : {"", "-", "1.5", "abc", "1e3", " 1", "1 ", ".0"}) {
        EXPECT_EQ(ParseWholeNumber(bad), std::nullopt) << bad;
    }
}

}  // namespace
}  // namespace platform::oci
