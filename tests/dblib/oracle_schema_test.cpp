// The schema of the Oracle database without a server: the definitions in PostgreSQL's dialect,
// the server's columns compared with the definitions, and the OCI function names of the log.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "dblib/oracle_library.h"
#include "dblib/oracle_schema.h"

namespace {

using dblib::ColumnCheck;
using dblib::CompareTableColumns;
using dblib::OracleSchemaTable;
using Columns = std::vector<std::pair<std::string, std::string>>;

TEST(OracleSchema, TheFiveTablesWithTheirExpectedCounts) {
    const std::pair<const char*, size_t> tables[] = {
        {"AccessLog", 13}, {"RemoteID", 3}, {"MachineID", 8}, {"UserID", 2}, {"Network_Map", 7}};
    for (int schema = 0; schema < dblib::kOracleTableCount; ++schema) {
        const dblib::OracleTable* table = OracleSchemaTable(schema);
        ASSERT_NE(table, nullptr);
        EXPECT_STREQ(table->name, tables[schema].first);
        EXPECT_EQ(table->expected, tables[schema].second);
        EXPECT_EQ(table->definitions.size(), tables[schema].second);
    }
    EXPECT_EQ(OracleSchemaTable(-1), nullptr);
    EXPECT_EQ(OracleSchemaTable(5), nullptr);
    EXPECT_STREQ(OracleSchemaTable(2)->definitions[7], "Source Number");
    EXPECT_STREQ(OracleSchemaTable(0)->definitions[12], "Subject VARCHAR2(255)");
}

TEST(OracleSchema, DefinitionsInPostgresDialect) {
    const std::pair<const char*, const char*> cases[] = {
        {"ID Number primary key", "ID numeric primary key"},
        {"Name VARCHAR2(40)", "Name varchar(40)"},
        {"Subject VARCHAR2(255)", "Subject varchar(255)"},
        {"IP_Address Number", "IP_Address numeric"},
        // Only the whole type word changes.
        {"Numbers Number", "Numbers numeric"},
        {"VARCHAR2X VARCHAR2(3)", "VARCHAR2X varchar(3)"},
    };
    for (const auto& [oracle, postgres] : cases) {
        EXPECT_EQ(dblib::PostgresColumnDefinition(oracle), postgres) << oracle;
    }
    EXPECT_EQ(dblib::OracleTypeName("numeric"), "NUMBER");
    EXPECT_EQ(dblib::OracleTypeName("character varying"), "VARCHAR2");
    EXPECT_EQ(dblib::OracleTypeName("integer"), "integer");
}

TEST(OracleSchema, ServerColumnsComparedWithTheDefinitions) {
    const dblib::OracleTable& remote = *OracleSchemaTable(dblib::kOracleRemoteID);
    const dblib::OracleTable& log = *OracleSchemaTable(dblib::kOracleAccessLog);
    Columns ten;
    for (size_t i = 0; i < 10; ++i) {
        const std::string d = log.definitions[i];
        ten.emplace_back(d.substr(0, d.find(' ')), i == 7 ? "character varying" : "numeric");
    }
    struct Case {
        const char* what;
        const dblib::OracleTable* table;
        Columns columns;
        bool mismatch;
        size_t matched;
    };
    const Case cases[] = {
        {"a table made here", &remote,
         {{"id", "numeric"}, {"name", "character varying"}, {"address", "numeric"}}, false, 3},
        {"a missing table", &remote, {}, false, 0},
        {"the first columns only", &remote, {{"id", "numeric"}, {"name", "character varying"}},
         false, 2},
        {"a second column not Name", &remote,
         {{"id", "numeric"}, {"address", "numeric"}, {"name", "character varying"}}, true, 1},
        {"Name of another type", &remote, {{"id", "numeric"}, {"name", "text"}}, true, 1},
        {"an ID of another type", &remote, {{"id", "integer"}}, true, 0},
        {"a name that only begins like the column", &remote, {{"i", "numeric"}}, true, 0},
        {"columns beyond the definitions", &remote,
         {{"ID", "NUMERIC"}, {"NAME", "character varying"}, {"address", "numeric"},
          {"extra", "text"}},
         false, 3},
        {"a new access log", &log, ten, false, 10},
    };
    for (const Case& c : cases) {
        const ColumnCheck check = CompareTableColumns(*c.table, c.columns);
        EXPECT_EQ(check.mismatch, c.mismatch) << c.what;
        EXPECT_EQ(check.matched, c.matched) << c.what;
    }
}

TEST(OracleFunctionName, ByOciFunctionCode) {
    const std::pair<int, const char*> names[] = {
        {2, "OSQL"},      {4, "OEXEC, OEXN"}, {6, "OBIND"},   {8, "ODEFIN"},
        {10, "ODSRBN"},   {12, "OFETCH, OFEN"}, {14, "OOPEN"}, {16, "OCLOSE"},
        {22, "ODSC"},     {24, "ONAME"},      {26, "OSQL3"},  {28, "OBNDRV"},
        {30, "OBNDRN"},   {34, "OOPT"},       {52, "OCAN"},   {54, "OPARSE"},
        {56, "OEXFET"},   {58, "OFLNG"},      {60, "ODESCR"}, {62, "OBNDRA"},
        {0, "not used"},  {1, "not used"},    {3, "not used"}, {32, "not used"},
        {61, "not used"}, {63, "not used"},   {255, "not used"}};
    for (const auto& [code, name] : names) EXPECT_EQ(dblib::OracleFunctionName(code), name) << code;
}

}  // namespace

namespace {

TEST(OracleMessageLine, TheServersLinesBecomeOneWithoutTheStatementsEcho) {
    const std::pair<const char*, const char*> cases[] = {
        {"no data found", "no data found"},
        {"ERROR:  relation \"remoteid\" does not exist\nLINE 1: insert into RemoteID (ID) values "
         "($1)\n                    ^",
         "ERROR:  relation \"remoteid\" does not exist"},
        {"ERROR:  duplicate key value violates unique constraint \"userid_pkey\"\nDETAIL:  Key "
         "(id)=(1) already exists.\n",
         "ERROR:  duplicate key value violates unique constraint \"userid_pkey\" DETAIL:  Key "
         "(id)=(1) already exists."},
        {"a\r\n\r\n  b", "a b"},
        {"", ""},
        {"\n\n", ""},
    };
    for (const auto& [message, line] : cases) EXPECT_EQ(dblib::OracleMessageLine(message), line);
}

}  // namespace
