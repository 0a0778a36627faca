// The policy server's message frame: the check (the complement of the usual CRC-32) and what
// makes a payload a checked message.

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "engine/actions/policy_message_frame.h"
#include "tests/engine/actions/policy_messages.h"

namespace engine {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Text(std::string_view text) { return Bytes(text.begin(), text.end()); }

TEST(PolicyMessageCheck, IsTheComplementOfTheUsualCrc32) {
    struct Vector {
        std::string_view text;
        std::uint32_t check;
    };
    const Vector vectors[] = {
        {"", 0xFFFFFFFFu},
        {"123456789", 0x340BC6D9u},  // CRC-32 0xCBF43926
        {"a", 0x174841BCu},          // CRC-32 0xE8B7BE43
        {"The quick brown fox jumps over the lazy dog", 0xBEB05CC6u},  // CRC-32 0x414FA339
    };
    for (const Vector& v : vectors) EXPECT_EQ(PolicyMessageCheck(Text(v.text)), v.check) << v.text;
}

TEST(PolicyMessageFrame, ATypeComesOnlyFromAWholeMessageWithAMatchingCheck) {
    // A shutdown instruction without data, its check written out.
    const Bytes shutdown = {0x4F, 0x72, 0x62, 0x69, 0x73, 0x61, 0x6C, 0x00, 0x56, 0x52, 0x04,
                            0x00, 0x00, 0x01, 0x00, 0x03, 0x00, 0x00, 0xD5, 0xC2, 0xF2, 0x46};
    EXPECT_EQ(test_actions::PolicyMessageBytes(3), shutdown);
    EXPECT_EQ(CheckedPolicyMessageType(test_actions::PolicyMessageBytes(3)), 3);
    EXPECT_EQ(CheckedPolicyMessageType(test_actions::PolicyMessageBytes(1, Text("data"))), 1);
    // Bytes after the check (a longer capture) do not matter.
    Bytes trailing = test_actions::PolicyMessageBytes(2);
    trailing.push_back(0xEE);
    EXPECT_EQ(CheckedPolicyMessageType(trailing), 2);

    Bytes bad_check = test_actions::PolicyMessageBytes(3);
    bad_check.back() ^= 1;
    EXPECT_FALSE(CheckedPolicyMessageType(bad_check));

    Bytes cut = test_actions::PolicyMessageBytes(3, Text("data"));
    cut.pop_back();
    EXPECT_FALSE(CheckedPolicyMessageType(cut));

    Bytes long_claim = test_actions::PolicyMessageBytes(3);
    long_claim[17] = 40;  // data length beyond the payload
    EXPECT_FALSE(CheckedPolicyMessageType(long_claim));

    const Bytes whole = test_actions::PolicyMessageBytes(3);
    EXPECT_FALSE(CheckedPolicyMessageType(Bytes(whole.begin(), whole.begin() + 17)));
}

TEST(PolicyMessageFrame, MagicAndProductTellAPolicyMessage) {
    EXPECT_TRUE(IsPolicyMessage(test_actions::PolicyMessageBytes(1)));
    Bytes other_magic = test_actions::PolicyMessageBytes(1);
    other_magic[0] = 'o';
    Bytes unterminated = test_actions::PolicyMessageBytes(1);
    unterminated[7] = 'X';
    Bytes other_product = test_actions::PolicyMessageBytes(1);
    other_product[9] = 'X';
    for (const Bytes& bytes : {other_magic, unterminated, other_product, Text("Orbisal")}) {
        EXPECT_FALSE(IsPolicyMessage(bytes));
        EXPECT_FALSE(CheckedPolicyMessageType(bytes));
    }
    EXPECT_TRUE(IsPolicyMessage(Text(std::string_view("Orbisal\0VR", 10))));
}

}  // namespace
}  // namespace engine
