// Jet query texts made ready for SQLite, and the column types read from declared SQLite types.

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "platform/dao/connection.h"
#include "platform/dao/dao_types.h"
#include "platform/dao/jet_sql.h"

using namespace platform::dao;

TEST(JetQuery, ParametersBecomeNumberedAndTheClauseGoes) {
    JetQuery q;
    ASSERT_EQ(TranslateJetQuery("PARAMETERS Start Long, Stop Long, Src Long, Dst Long;\n"
                                "SELECT *\nFROM Network_Map\nWHERE (Network_Map.Timestamp Between "
                                "[Start] And [Stop])\nAND (([src]=0) Or (Network_Map.Source=[Src]))"
                                "\nAND (([Dst]=0) Or ([Network_Map].[Dest]=[Dst]));",
                                &q),
              kOk);
    ASSERT_EQ(q.parameters.size(), 4u);
    EXPECT_EQ(q.parameters[2].name, "Src");
    EXPECT_EQ(q.parameters[2].type, VarType::I4);
    EXPECT_EQ(q.sql,
              "\nSELECT *\nFROM Network_Map\nWHERE (Network_Map.Timestamp Between ?1 And ?2)\n"
              "AND ((?3=0) Or (Network_Map.Source=?3))\nAND ((?4=0) Or ([Network_Map].[Dest]=?4));");
}

TEST(JetQuery, DeclarationsAndQuotedTexts) {
    JetQuery q;
    ASSERT_EQ(TranslateJetQuery("parameters [Low Age] Short, Who Text (40);"
                                "SELECT * FROM People WHERE Name = '[Who]' OR Name = [who] "
                                "OR Age > [Low Age]",
                                &q),
              kOk);
    ASSERT_EQ(q.parameters.size(), 2u);
    EXPECT_EQ(q.parameters[0].type, VarType::I2);
    EXPECT_EQ(q.parameters[1].type, VarType::Text);
    EXPECT_EQ(q.sql, "SELECT * FROM People WHERE Name = '[Who]' OR Name = ?2 OR Age > ?1");

    ASSERT_EQ(TranslateJetQuery("SELECT [Name] FROM People", &q), kOk);
    EXPECT_TRUE(q.parameters.empty());
    EXPECT_EQ(q.sql, "SELECT [Name] FROM People");
}

TEST(JetQuery, MalformedDeclarationsAreSyntaxErrors) {
    JetQuery q;
    EXPECT_EQ(TranslateJetQuery("PARAMETERS Start Long SELECT 1", &q), kSyntaxError);
    EXPECT_EQ(TranslateJetQuery("PARAMETERS Start Double; SELECT 1", &q), kSyntaxError);
    EXPECT_EQ(TranslateJetQuery("PARAMETERS Long; SELECT 1", &q), kSyntaxError);
}

// A file from another program may declare anything: a column is read as SQLite stores its values,
// which the first matching rule of SQLite's own order decides.
TEST(DeclaredType, FollowsSqlitesAffinityOrder) {
    const std::vector<std::tuple<const char*, int, int>> cases = {
        {"INTEGER", kDbLong, 4},          {"INTEXT", kDbLong, 4},
        {"CHARINT", kDbLong, 4},          {"floating point", kDbLong, 4},
        {"SMALLINT", kDbInteger, 2},      {"int2", kDbInteger, 2},
        {"SHORT", kDbInteger, 2},         {"LONG", kDbLong, 4},
        {"VARCHAR(40)", kDbText, 40},     {"varchar(40) COLLATE NOCASE", kDbText, 40},
        {"TEXT", kDbText, 255},           {"LONGTEXT", kDbText, 255},
        {"SHORTCHAR(9)", kDbText, 9},     {"CLOB", kDbText, 255},
        {"VARCHAR(300)", kDbText, 255},   {"BLOB", 0, 0},
        {"LONGBLOB", 0, 0},               {"DOUBLE", 0, 0},
        {"REAL", 0, 0},                   {"NUMERIC", 0, 0},
        {"", 0, 0},
    };
    for (const auto& [declared, type, size] : cases) {
        int got_type = -1;
        int got_size = -1;
        ParseDeclaredType(declared, &got_type, &got_size);
        EXPECT_EQ(got_type, type) << declared;
        EXPECT_EQ(got_size, size) << declared;
    }
    int got_type = -1;
    int got_size = -1;
    ParseDeclaredType(nullptr, &got_type, &got_size);
    EXPECT_EQ(got_type, 0);
}
