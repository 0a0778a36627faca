// Jet query texts made ready for SQLite.

#include <gtest/gtest.h>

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
