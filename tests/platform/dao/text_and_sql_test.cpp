// Code page 1252 texts against the file's UTF-8, and Jet query texts made ready for SQLite.

#include <gtest/gtest.h>

#include "platform/dao/cp1252.h"
#include "platform/dao/jet_sql.h"

using namespace platform::dao;

TEST(Cp1252, EveryByteSurvivesTheRoundTrip) {
    std::string all;
    for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
}

TEST(Cp1252, BytesBecomeTheirUnicodeCharacters) {
    const struct {
        std::string cp1252;
        std::string utf8;
    } cases[] = {
        {"\x80", "\xE2\x82\xAC"},       // euro sign
        {"\x81", "\xC2\x81"},           // undefined in the code page: the C1 character
        {"\x9F", "\xC5\xB8"},           // Y with diaeresis
        {"\xE9", "\xC3\xA9"},           // e acute
        {"caf\xE9", "caf\xC3\xA9"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Cp1252ToUtf8(c.cp1252), c.utf8);
        EXPECT_EQ(Utf8ToCp1252(c.utf8), c.cp1252);
    }
}

TEST(Cp1252, ForeignTextReadsAsWellAsItCan) {
    EXPECT_EQ(Utf8ToCp1252("\xE4\xB8\xAD"), "?");          // a character the code page lacks
    EXPECT_EQ(Utf8ToCp1252("a\xFF" "b"), "a\xFF" "b");     // not UTF-8: the bytes as they stand
    EXPECT_EQ(Utf8ToCp1252("\xC3"), "\xC3");               // cut sequence
}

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
