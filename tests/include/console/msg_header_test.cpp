// The frame header of the console protocol byte for byte, as the table of its fields lays it out,
// and the request codes and error texts every program shares.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "include/console/console_request.h"
#include "include/console/msg_header.h"

namespace console {
namespace {

using Bytes = std::vector<std::uint8_t>;

// "Orbisal" NUL, "VR", version 4, flags 0, then Sequence, Kind and Length big-endian.
Bytes Header(std::uint8_t seq_hi, std::uint8_t seq_lo, std::uint8_t kind, std::uint8_t len_hi,
             std::uint8_t len_lo) {
    return {'O', 'r', 'b', 'i', 's', 'a', 'l', 0, 'V', 'R', 4, 0, seq_hi, seq_lo, 0, kind, len_hi, len_lo};
}

TEST(MsgHeader, EncodesEveryFieldInItsPlaceBigEndian) {
    const MsgHeaderBytes bytes = EncodeMsgHeader(MakeMsgHeader(0x1234, kReplyKind, 0x07EE));
    EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), Header(0x12, 0x34, 9, 0x07, 0xEE));
}

TEST(MsgHeader, DecodesWhatItEncodesAndRefusesAShortHeader) {
    const Bytes fixture = Header(0xFF, 0xFE, 8, 0x00, 0x02);
    MsgHeader header;
    ASSERT_TRUE(DecodeMsgHeader(fixture, &header));
    EXPECT_EQ(header, MakeMsgHeader(0xFFFE, kRequestKind, 2));
    EXPECT_FALSE(DecodeMsgHeader(std::span(fixture).first(17), &header));
}

TEST(MsgHeader, RequestFrameCarriesItsCodeBeforeItsData) {
    const Bytes data = {'a', 'b', 0};
    Bytes expected = Header(0, 7, 8, 0, 5);
    expected.insert(expected.end(), {0x00, 0x0C, 'a', 'b', 0});
    EXPECT_EQ(BuildRequestFrame(7, 12, data), expected);
    EXPECT_EQ(BuildFrame(8, kReplyKind, {}), Header(0, 8, 9, 0, 0));
}

TEST(MsgHeader, MagicIsATextEndedByItsNulAndProductIsChecked) {
    struct Case {
        const char* what;
        std::size_t offset;
        std::uint8_t value;
        bool accepted;
    };
    const Case cases[] = {
        {"as sent", 0, 'O', true},
        {"no NUL after the magic", 7, 'X', false},
        {"magic cut short by a NUL", 3, 0, false},
        {"magic in other letters", 0, 'o', false},
        {"other product", 9, 'X', false},
        {"other version", 10, 5, true},
        {"other flags", 11, 0x80, true},
    };
    for (const Case& c : cases) {
        Bytes bytes = Header(0, 1, 8, 0, 2);
        bytes[c.offset] = c.value;
        MsgHeader header;
        ASSERT_TRUE(DecodeMsgHeader(bytes, &header));
        EXPECT_EQ(HasProtocolMagic(header), c.accepted) << c.what;
    }
}

TEST(ConsoleRequestCodes, ChangingRequestsAreExactlyTheTen) {
    std::vector<int> changing;
    for (int code = 0; code <= 30; ++code) {
        if (IsChangingRequest(static_cast<std::uint16_t>(code))) changing.push_back(code);
    }
    EXPECT_EQ(changing, (std::vector<int>{3, 4, 5, 10, 11, 13, 15, 18, 21, 23}));
    EXPECT_EQ(RequestCode(ConsoleRequest::ApplyRules), 24);
}

TEST(ConsoleErrors, ReplyTextIsUpperCaseHexadecimal) {
    EXPECT_EQ(ErrorReplyText(kFunctionNotSupported), "Error:3");
    EXPECT_EQ(ErrorReplyText(kSettingsInUse), "Error:14");
    EXPECT_EQ(ErrorReplyText(kPasswordInvalid), "Error:11");
    EXPECT_EQ(ErrorReplyText(10054), "Error:2746");
}

}  // namespace
}  // namespace console
