// DNS replies: sites named after the question through compression and CNAME chains; local
// addresses and malformed names (loops included) name nothing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/names/name_messages.h"
#include "engine/names/name_parsers.h"
#include "tests/engine/names/recording_name_store.h"

namespace engine {
namespace {

using test_names::Address;
using Bytes = std::vector<uint8_t>;

void Append(Bytes& m, std::initializer_list<uint8_t> b) { m.insert(m.end(), b); }

void Labels(Bytes& m, const std::vector<std::string>& labels, int pointer = -1) {
    for (const auto& l : labels) {
        m.push_back(uint8_t(l.size()));
        m.insert(m.end(), l.begin(), l.end());
    }
    if (pointer >= 0) {
        Append(m, {uint8_t(0xC0 | (pointer >> 8)), uint8_t(pointer)});
    } else {
        m.push_back(0);
    }
}

void Record(Bytes& m, uint16_t type, const Bytes& data) {
    Append(m, {uint8_t(type >> 8), uint8_t(type), 0, 1, 0, 0, 0x0e, 0x10,
               uint8_t(data.size() >> 8), uint8_t(data.size())});
    m.insert(m.end(), data.begin(), data.end());
}

Bytes Header(uint16_t answers, uint8_t flags2 = 0x81, uint8_t flags3 = 0x80) {
    return {0x12, 0x34, flags2, flags3, 0, 1, uint8_t(answers >> 8), uint8_t(answers), 0, 0, 0, 0};
}

// www.example.com A?  ->  www.example.com CNAME web.example.com, web.example.com A 203.0.113.5,
// other.net A 198.51.100.1, web.example.com A 192.168.1.9 (local).
Bytes CnameChain() {
    Bytes m = Header(4);
    Labels(m, {"www", "example", "com"});  // at 12; "example" at 16
    Append(m, {0, 1, 0, 1});
    Append(m, {0xC0, 12});
    Bytes cname;
    Labels(cname, {"web"}, 16);
    const size_t target = m.size() + 10;
    Record(m, 5, cname);
    Append(m, {0xC0, uint8_t(target)});
    Record(m, 1, {203, 0, 113, 5});
    Labels(m, {"other", "net"});
    Record(m, 1, {198, 51, 100, 1});
    Append(m, {0xC0, uint8_t(target)});
    Record(m, 1, {192, 168, 1, 9});
    return m;
}

TEST(DnsReplyTest, NamesAnswersAfterTheQuestionThroughACnameChain) {
    const Bytes m = CnameChain();
    const auto sites = ReadDnsReply(m);
    ASSERT_EQ(sites.size(), 2u);
    EXPECT_EQ(sites[0].address, Address(203, 0, 113, 5));
    EXPECT_EQ(sites[0].name, "www.example.com");
    EXPECT_EQ(sites[1].address, Address(192, 168, 1, 9));

    test_names::RecordingNameStore store;
    ParseDnsReply(m);
    ASSERT_EQ(store.sites().size(), 1u) << "the local address is not named";
    EXPECT_EQ(store.sites()[0].first, Address(203, 0, 113, 5));
    EXPECT_EQ(store.sites()[0].second, "www.example.com");
}

TEST(DnsReplyTest, RefusesQueriesErrorsAndOtherQuestionTypes) {
    Bytes m = CnameChain();
    EXPECT_EQ(ReadDnsReply(m).size(), 2u);
    Bytes query = m;
    query[2] = 0x01;
    EXPECT_TRUE(ReadDnsReply(query).empty());
    Bytes error = m;
    error[3] = 0x83;
    EXPECT_TRUE(ReadDnsReply(error).empty());
    Bytes mx = m;
    mx[12 + 17 + 1] = 15;  // the question asks MX
    EXPECT_TRUE(ReadDnsReply(mx).empty());
    for (size_t cut = 0; cut < m.size(); ++cut) {
        // Any cut keeps at most what lies wholly before it.
        EXPECT_LE(ReadDnsReply(std::span(m.data(), cut)).size(), 2u);
    }
    EXPECT_TRUE(ReadDnsReply(std::span(m.data(), 60)).empty());
}

TEST(DnsReplyTest, CompressionLoopsAndLongNamesAreRefused) {
    // An answer owned by a pointer to itself.
    Bytes self = Header(1);
    Labels(self, {"a", "b"});
    Append(self, {0, 1, 0, 1});
    const uint8_t at = uint8_t(self.size());
    Append(self, {0xC0, at});
    Record(self, 1, {203, 0, 113, 5});
    EXPECT_TRUE(ReadDnsReply(self).empty());

    // Two labels pointing at each other through the question.
    Bytes pair = Header(1);
    Append(pair, {1, 'x', 0xC0, 16, 1, 'y', 0xC0, 12});
    Append(pair, {0, 1, 0, 1});
    Append(pair, {0xC0, 12});
    Record(pair, 1, {203, 0, 113, 5});
    EXPECT_TRUE(ReadDnsReply(pair).empty());

    // A pointer outside the message.
    Bytes outside = Header(1);
    Labels(outside, {"a"});
    Append(outside, {0, 1, 0, 1, 0xC1, 0x00});
    Record(outside, 1, {203, 0, 113, 5});
    EXPECT_TRUE(ReadDnsReply(outside).empty());

    // A name of 300 bytes, and a site name cut to 39 characters.
    Bytes longer = Header(1);
    Labels(longer, std::vector<std::string>(5, std::string(59, 'n')));
    Append(longer, {0, 1, 0, 1, 0xC0, 12});
    Record(longer, 1, {203, 0, 113, 5});
    EXPECT_TRUE(ReadDnsReply(longer).empty());
    Bytes cut = Header(1);
    Labels(cut, {std::string(30, 'n'), std::string(30, 'm')});
    Append(cut, {0, 1, 0, 1, 0xC0, 12});
    Record(cut, 1, {203, 0, 113, 5});
    const auto sites = ReadDnsReply(cut);
    ASSERT_EQ(sites.size(), 1u);
    EXPECT_EQ(sites[0].name, std::string(30, 'n') + "." + std::string(8, 'm'));
}

}  // namespace
}  // namespace engine
