// The e-mail report's addresses and rows without a database: the address hash, the address
// book's keys (hash collisions included), the local mail domains, the address search in a mail
// row's URL, the entries of one row, the sort and the summary rows, and the console's reply row.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/reports/mail_address_book.h"
#include "engine/reports/mail_entries.h"
#include "engine/reports/mail_rows.h"
#include "engine/reports/report_lock.h"

namespace {

using engine::GetMailAddressKey;
using engine::LookupMailAddress;
using engine::MailAddressKey;
using engine::MailEntry;
using engine::MailTextHash;
using engine::ReportSharedState;

constexpr uint32_t kSite = 0x80000001;
constexpr uint32_t kOtherSite = 0x80000002;
constexpr uint32_t kPc = 0x00000003;
constexpr uint32_t kLab = 0x00000004;

// Runs under the report lock with the address book emptied, as a report does.
class MailEntriesTest : public ::testing::Test {
  protected:
    MailEntriesTest() : held_(engine::ReportLock()), state_(engine::SharedReportState(held_)) {
        state_.mail_addresses.clear();
        state_.sort_column = 0;
        state_.sort_descending = false;
    }
    ~MailEntriesTest() override { state_.mail_addresses.clear(); }

    records::AccessLogRecord Row(uint32_t source, uint32_t destination, const std::string& url,
                                 uint32_t time = 100, const std::string& subject = "") {
        records::AccessLogRecord r{};
        r.volume = 1000;
        r.duration = 5;
        r.time = time;
        r.source = source;
        r.destination = destination;
        r.type = 11;
        std::strncpy(r.url, url.c_str(), sizeof r.url - 1);
        std::strncpy(r.subject, subject.c_str(), sizeof r.subject - 1);
        return r;
    }

    std::string Text(const MailAddressKey& key) {
        return std::string(LookupMailAddress(state_, key).value_or("<none>"));
    }

    engine::ScopedLock<engine::ReportLockSection> held_;
    ReportSharedState& state_;
};

TEST(MailTextHash, is_the_engines_crc_of_the_lower_cased_text_without_a_trailing_dot) {
    struct Case {
        const char* text;
        size_t length;
        uint32_t hash;
    };
    const Case cases[] = {
        {"a@example.org", 100, 0x28D83718},
        {"A@Example.ORG", 100, 0x28D83718},
        {"a@example.org.", 100, 0x28D83718},
        {"a@example.org..", 100, 0xCF924DAE},  // one dot only: "a@example.org."
        {"@example.org", 100, 0xFBBD34C3},
        {"a@example.org", 5, 0xAC09AD3B},  // "a@exa"
        {"a\0@example.org", 100, 0x3AB551CE},  // up to the NUL: "a"
        {"", 100, 0},
        {".", 100, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MailTextHash(c.text, c.length), c.hash) << c.text << " " << c.length;
    }
}

TEST(FindMailAddress, takes_the_tagged_address_in_angle_brackets) {
    struct Case {
        const char* text;
        std::ptrdiff_t start;
        bool recipient;
        const char* found;  // null: not found
    };
    const Case cases[] = {
        {"FROM:<a@x.org>TO:<b@y.org>", 0, false, "a@x.org"},
        {"FROM:<a@x.org>TO:<b@y.org>", 0, true, "b@y.org"},
        {"FROM: junk <a@x.org>", 0, false, "a@x.org"},
        {"FROM:<SMTP:a@example.org>", 0, false, "a@example.org"},
        {"FROM:<x=y,z;a@example.org>", 0, false, "a@example.org"},
        {"FROM:<>", 0, false, ""},
        {"from:<a@x.org>", 0, false, nullptr},  // the sender's tag is searched in capitals
        {"FROM:<a@x.org", 0, false, nullptr},   // no ">"
        {"FROM:a@x.org", 0, false, nullptr},    // no "<"
        {"FROM:<a@x.org>", -1, false, nullptr},
        {"FROM:<a@x.org>", 100, false, nullptr},
        {"FROM:<a@x.org>To:<b@y.org>", 14, true, "b@y.org"},
        {"FROM:<a@x.org>to:<b@y.org>", 14, true, "b@y.org"},
        // Capitals first: a "TO:" anywhere after the start wins over an earlier "To:".
        {"FROM:<a@x.org>To:<b@y.org>TO:<c@y.org>", 14, true, "c@y.org"},
        {"FROM:<a@x.org>to:<b@y.org>To:<c@y.org>", 14, true, "c@y.org"},
        {"FROM:<a@x.org>TO:<b@y.org>", 26, true, nullptr},
        {"FROM:<a@x.org>TO:<b@y.org", 14, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " from " + std::to_string(c.start));
        size_t start = 0;
        size_t end = 0;
        const std::string_view text(c.text);
        const bool found = engine::FindMailAddress(text, c.start, &start, &end, c.recipient);
        ASSERT_EQ(found, c.found != nullptr);
        if (!found) continue;
        EXPECT_EQ(text.substr(start, end - start), c.found);
        EXPECT_EQ(text[end], '>');
    }
}

TEST_F(MailEntriesTest, the_book_keys_addresses_by_hash_and_position_without_regard_to_case) {
    const MailAddressKey ann = GetMailAddressKey(state_, "ann@corp.example");
    EXPECT_EQ(ann.hash, 0x432C7471u);
    EXPECT_EQ(ann.index, 0u);
    EXPECT_EQ(ann.prefix[0], 'a');
    EXPECT_EQ(ann.prefix[1], 'n');
    const MailAddressKey upper = GetMailAddressKey(state_, "ANN@Corp.Example");
    EXPECT_TRUE(upper.SameAddress(ann));
    EXPECT_EQ(upper.prefix[0], 'A') << "the prefix is the text's own";
    EXPECT_EQ(state_.mail_addresses.size(), 1u);

    // A different text of the same hash comes after it, and a third one after both.
    const MailAddressKey twin = GetMailAddressKey(state_, "x234@corp.exampleep7-");
    EXPECT_EQ(twin.hash, ann.hash);
    EXPECT_EQ(twin.index, 1u);
    // A trailing dot is not hashed but is part of the text.
    const MailAddressKey dotted = GetMailAddressKey(state_, "ann@corp.example.");
    EXPECT_EQ(dotted.hash, ann.hash);
    EXPECT_EQ(dotted.index, 2u);
    EXPECT_TRUE(GetMailAddressKey(state_, "X234@CORP.exampleEP7-").SameAddress(twin));

    EXPECT_EQ(Text(ann), "ann@corp.example");
    EXPECT_EQ(Text(twin), "x234@corp.exampleep7-");
    EXPECT_EQ(Text(dotted), "ann@corp.example.");
    EXPECT_FALSE(LookupMailAddress(state_, MailAddressKey{ann.hash, 3, {}}));
    EXPECT_FALSE(LookupMailAddress(state_, MailAddressKey{ann.hash + 1, 0, {}}));
}

TEST_F(MailEntriesTest, local_domains_are_the_part_from_the_at_sign_and_only_grow) {
    EXPECT_FALSE(engine::IsLocalMailDomain(state_, "someone@grows.example"));
    engine::AddLocalMailDomain(state_, "Dan@Grows.Example.");
    EXPECT_TRUE(engine::IsLocalMailDomain(state_, "eve@grows.example"));
    EXPECT_TRUE(engine::IsLocalMailDomain(state_, "EVE@GROWS.EXAMPLE."));
    EXPECT_FALSE(engine::IsLocalMailDomain(state_, "eve@sub.grows.example"));
    EXPECT_FALSE(engine::IsLocalMailDomain(state_, "grows.example"));

    const size_t before = state_.local_mail_domains.size();
    engine::AddLocalMailDomain(state_, "no-domain-here");
    engine::AddLocalMailDomain(state_, "x@GROWS.example");
    EXPECT_EQ(state_.local_mail_domains.size(), before);
}

TEST_F(MailEntriesTest, a_mail_row_gives_one_entry_per_recipient_with_its_direction) {
    const std::string url = "from:<ann@corp.example>TO:<bob@far.example>TO:<carl@far.example>";
    engine::MailRowOptions options;
    std::vector<MailEntry> entries;

    // Local sender to a remote server: outgoing, one per recipient, the sender in both.
    records::AccessLogRecord out = Row(kPc, kSite, url);
    ASSERT_EQ(engine::AddMailRowEntries(state_, out, options, entries), 2u);
    EXPECT_EQ(std::string(out.url, 4), "FROM") << "the first four characters in capitals";
    ASSERT_EQ(entries.size(), 2u);
    for (const MailEntry& e : entries) {
        EXPECT_EQ(e.direction, engine::mail_direction::kOutgoing);
        EXPECT_EQ(Text(e.from), "ann@corp.example");
        EXPECT_EQ(e.volume, 1000u);
        EXPECT_EQ(e.duration, 5u);
        EXPECT_EQ(e.time, 100u);
    }
    EXPECT_EQ(Text(entries[0].to), "bob@far.example");
    EXPECT_EQ(Text(entries[1].to), "carl@far.example");

    // Remote to local: incoming, and the recipient's domain becomes local.
    entries.clear();
    records::AccessLogRecord in = Row(kOtherSite, kLab, "FROM:<zed@far.example>TO:<dan@learnt.example>");
    ASSERT_EQ(engine::AddMailRowEntries(state_, in, options, entries), 1u);
    EXPECT_EQ(entries[0].direction, engine::mail_direction::kIncoming);
    EXPECT_TRUE(engine::IsLocalMailDomain(state_, "eve@learnt.example"));

    // Between local machines: sent and received, one incoming entry per recipient for BaseCode
    // 4, nothing with ExcludeIntranet.
    const std::string local = "FROM:<eve@learnt.example>TO:<dan@learnt.example>";
    entries.clear();
    records::AccessLogRecord both = Row(kPc, kLab, local);
    ASSERT_EQ(engine::AddMailRowEntries(state_, both, options, entries), 2u);
    EXPECT_EQ(entries[0].direction, engine::mail_direction::kOutgoing);
    EXPECT_EQ(entries[1].direction, engine::mail_direction::kIncoming);
    entries.clear();
    options.per_recipient = true;
    both = Row(kPc, kLab, local);
    ASSERT_EQ(engine::AddMailRowEntries(state_, both, options, entries), 1u);
    EXPECT_EQ(entries[0].direction, engine::mail_direction::kIncoming);
    entries.clear();
    options.exclude_intranet = true;
    both = Row(kPc, kLab, local);
    EXPECT_EQ(engine::AddMailRowEntries(state_, both, options, entries), 0u);
    options = {};

    // Rows the report skips, in whole or in part.
    struct Skipped {
        const char* url;
        size_t entries;
    };
    const Skipped skipped[] = {
        {"To:<bob@far.example>", 0},                          // no "FROM" start
        {"FROM:bob@far.example TO:<carl@far.example>", 0},    // the only brackets give the sender
        {"FROM:<ann@corp.example>", 0},                        // no recipient
        {"FROM:<ann@corp.example>TO:<bob@far.example", 0},     // recipient without ">"
        {"FROM:<ann@corp.example>TO:<bob@far.example>TO:<carl", 1},
        {"FROM:<ann@corp\r\n.example>TO:<bob@far.example>", 0},  // a line break in the sender
        {"FROM:<ann@corp.example>TO:<bo\nb@far.example>TO:<carl@far.example>", 1},
        {"FROM", 0},
    };
    for (const Skipped& s : skipped) {
        SCOPED_TRACE(s.url);
        entries.clear();
        records::AccessLogRecord r = Row(kPc, kSite, s.url);
        EXPECT_EQ(engine::AddMailRowEntries(state_, r, options, entries), s.entries);
        EXPECT_EQ(entries.size(), s.entries);
    }
}

TEST_F(MailEntriesTest, the_subject_is_kept_to_its_first_line_only_when_asked_for) {
    std::vector<MailEntry> entries;
    engine::MailRowOptions options;
    records::AccessLogRecord r =
        Row(kPc, kSite, "FROM:<a@b.example>TO:<c@d.example>", 1, "Quarterly\r\nnumbers");
    engine::AddMailRowEntries(state_, r, options, entries);
    options.with_subject = true;
    engine::AddMailRowEntries(state_, r, options, entries);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].subject, "");
    EXPECT_EQ(entries[1].subject, "Quarterly");
    EXPECT_EQ(engine::MailSubjectLine("a\rb\r\rc"), "abc");
}

TEST_F(MailEntriesTest, entries_sort_stably_by_the_shared_column_and_reverse_when_descending) {
    const MailAddressKey ann = GetMailAddressKey(state_, "ann@x.example");
    const MailAddressKey bob = GetMailAddressKey(state_, "Bob@x.example");
    const MailAddressKey anna = GetMailAddressKey(state_, "anna@x.example");
    const MailAddressKey zed = GetMailAddressKey(state_, "zed@y.example");
    // tag: the entry's place before the sort, kept in the duration for the time and volume
    // columns' ties.
    const auto entry = [](MailAddressKey from, MailAddressKey to, uint16_t direction, uint32_t time,
                          uint32_t volume, uint32_t tag) {
        MailEntry e;
        e.from = from;
        e.to = to;
        e.direction = direction;
        e.time = time;
        e.volume = volume;
        e.duration = tag;
        e.count_a = static_cast<uint16_t>(tag % 2);
        e.count_b = static_cast<uint16_t>(3 - tag % 3);
        return e;
    };
    const std::vector<MailEntry> original = {
        entry(bob, anna, 1, 50, 7, 0),  // local bob, remote anna
        entry(zed, ann, 2, 40, 7, 1),   // local ann
        entry(anna, zed, 1, 60, 9, 2),  // local anna
        entry(ann, zed, 1, 30, 7, 3),   // local ann, earlier
        entry(zed, anna, 2, 60, 1, 4),  // local anna, same time as tag 2
    };
    const auto order = [&](uint32_t column, bool descending) {
        state_.sort_column = column;
        state_.sort_descending = descending;
        std::vector<MailEntry> sorted = original;
        engine::SortMailEntries(state_, sorted);
        std::vector<uint32_t> tags;
        for (const MailEntry& e : sorted) tags.push_back(e.duration);
        return tags;
    };
    using Tags = std::vector<uint32_t>;
    // Local party: ann (30, 40), anna (60, 60 in their order), bob; case does not count.
    EXPECT_EQ(order(1, false), (Tags{3, 1, 2, 4, 0}));
    EXPECT_EQ(order(1, true), (Tags{0, 4, 2, 1, 3}));
    // Remote party: anna, then zed (30, 40, 60, 60).
    EXPECT_EQ(order(2, false), (Tags{0, 3, 1, 2, 4}));
    // Volume: 1, then the three 7s in their order, then 9; descending reverses the ties too.
    EXPECT_EQ(order(3, false), (Tags{4, 0, 1, 3, 2}));
    EXPECT_EQ(order(3, true), (Tags{2, 3, 1, 0, 4}));
    EXPECT_EQ(order(4, false), (Tags{0, 1, 2, 3, 4}));
    EXPECT_EQ(order(5, false), (Tags{2, 1, 4, 0, 3}));  // CountB: 1, 2, 2, 3, 3
    EXPECT_EQ(order(6, false), (Tags{0, 2, 4, 1, 3}));  // CountA: 0, 0, 0, 1, 1
    EXPECT_EQ(order(0, false), (Tags{3, 1, 0, 2, 4}));  // Time
    EXPECT_EQ(order(77, true), (Tags{4, 2, 0, 1, 3}));
}

TEST_F(MailEntriesTest, summary_rows_count_sent_and_received_from_the_partys_side) {
    const MailAddressKey ann = GetMailAddressKey(state_, "ann@x.example");
    const MailAddressKey zed = GetMailAddressKey(state_, "zed@y.example");
    std::vector<MailEntry> entries(3);
    entries[0].from = ann, entries[0].to = zed, entries[0].direction = 1, entries[0].volume = 10;
    entries[1].from = ann, entries[1].to = zed, entries[1].direction = 1, entries[1].volume = 20;
    entries[2].from = zed, entries[2].to = ann, entries[2].direction = 2, entries[2].volume = 5;

    const std::vector<MailEntry> local = engine::SummariseMailEntries(entries, 2);
    ASSERT_EQ(local.size(), 1u);
    EXPECT_TRUE(local[0].from.SameAddress(ann));
    EXPECT_EQ(local[0].volume, 35u);
    EXPECT_EQ(local[0].count_a, 2u);
    EXPECT_EQ(local[0].count_b, 1u);
    EXPECT_EQ(local[0].direction, 0u);
    EXPECT_EQ(local[0].time, 0u);
    EXPECT_EQ(local[0].to.hash, 0u);

    const std::vector<MailEntry> remote = engine::SummariseMailEntries(entries, 3);
    ASSERT_EQ(remote.size(), 1u);
    EXPECT_TRUE(remote[0].from.SameAddress(zed));
    EXPECT_EQ(remote[0].count_a, 1u) << "zed sent the incoming mail";
    EXPECT_EQ(remote[0].count_b, 2u);

    // The counts are the console's u16 fields: a busy user wraps.
    std::vector<MailEntry> busy(65537, entries[0]);
    EXPECT_EQ(engine::SummariseMailEntries(busy, 2)[0].count_a, 1u);
}

TEST(MailReplyRow, numbers_in_hex_with_the_subject_or_an_empty_receiver) {
    MailEntry e;
    e.time = 0x3B9ACA00;
    e.volume = 0xFFFFFFFF;
    e.duration = 0;
    e.count_a = 0x10;
    e.count_b = 0xFFFF;
    e.subject = "Re: lunch";
    EXPECT_EQ(engine::MailReplyRow(e, "a@b.c", "d@e.f", false), "a@b.c,d@e.f,3B9ACA00,FFFFFFFF,0,10,FFFF\n");
    EXPECT_EQ(engine::MailReplyRow(e, "a@b.c", "d@e.f", true),
              "a@b.c,d@e.f,3B9ACA00,FFFFFFFF,0,10,FFFF:Re: lunch\n");
    e.subject.clear();
    EXPECT_EQ(engine::MailReplyRow(e, "a@b.c", "d@e.f", true), "a@b.c,d@e.f,3B9ACA00,FFFFFFFF,0,10,FFFF:\n");
    EXPECT_EQ(engine::MailReplyRow(e, "a@b.c", std::nullopt, true), "a@b.c,,3B9ACA00,FFFFFFFF,0,10,FFFF\n");
}

}  // namespace
