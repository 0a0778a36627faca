// The request tokenizer: each delimiter ends a token and is overwritten by a NUL, the scan stays
// within what remains, and a token without its delimiter is not taken.

#include <gtest/gtest.h>

#include <string>

#include "include/console/next_token.h"

namespace console {
namespace {

TEST(NextToken, EachDelimiterEndsATokenAndBecomesANul) {
    for (const char delimiter : std::string("=,;:>\n") + '\0') {
        std::string text = std::string("1A") + delimiter + "rest";
        char* cursor = text.data();
        std::size_t remaining = text.size();
        char* token = nullptr;
        char found = 'x';
        ASSERT_EQ(NextToken(&cursor, &remaining, &token, &found), 2) << int(delimiter);
        EXPECT_STREQ(token, "1A");
        EXPECT_EQ(found, delimiter);
        EXPECT_EQ(text[2], '\0');
        EXPECT_EQ(cursor, text.data() + 3);
        EXPECT_EQ(remaining, text.size() - 3);
    }
}

TEST(NextToken, WalksATextTokenByToken) {
    std::string text("3:0=1,\0Sales\0", 13);
    char* cursor = text.data();
    std::size_t remaining = text.size();
    char* token = nullptr;
    char delimiter = 0;
    struct Step {
        int length;
        const char* token;
        char delimiter;
    };
    const Step steps[] = {{1, "3", ':'}, {1, "0", '='}, {1, "1", ','}, {0, "", '\0'}, {5, "Sales", '\0'}};
    for (const Step& step : steps) {
        ASSERT_EQ(NextToken(&cursor, &remaining, &token, &delimiter), step.length) << step.token;
        EXPECT_STREQ(token, step.token);
        EXPECT_EQ(delimiter, step.delimiter);
    }
    EXPECT_EQ(remaining, 0u);
    // Nothing left: 0 at once, the token at the cursor, nothing moved.
    char* const end = cursor;
    EXPECT_EQ(NextToken(&cursor, &remaining, &token, nullptr), 0);
    EXPECT_EQ(token, end);
    EXPECT_EQ(cursor, end);
}

TEST(NextToken, NoDelimiterWithinRemainingIsRefusedUntouched) {
    std::string text = "12345;";
    char* cursor = text.data();
    std::size_t remaining = 5;  // the ';' lies just beyond
    char* token = nullptr;
    EXPECT_EQ(NextToken(&cursor, &remaining, &token), -1);
    EXPECT_EQ(cursor, text.data());
    EXPECT_EQ(remaining, 5u);
    EXPECT_EQ(text, "12345;");
}

TEST(NextToken, CodePageBytesAboveSevenBitsAreTokenCharacters) {
    std::string text = "Caf\xE9\xFF=1";
    char* cursor = text.data();
    std::size_t remaining = text.size();
    char* token = nullptr;
    ASSERT_EQ(NextToken(&cursor, &remaining, &token), 5);
    EXPECT_STREQ(token, "Caf\xE9\xFF");
}

}  // namespace
}  // namespace console
