#include <gtest/gtest.h>

#include "tests/engine/storage/stats_test_support.h"

namespace engine_test {
namespace {

using password::Digest;
using password::PasswordDigest;

constexpr uint32_t kGroupA = 0x7FFF0001;
constexpr uint32_t kGroupB = 0x7FFF0002;

class CheckPasswordTest : public StatsFileTest {
protected:
    const DBTime slice_ = Local(2001, 6, 12, 10, 0);

    void SetUp() override {
        StatsFileTest::SetUp();
        SetNow(slice_ + 200);
    }

    // vtldbase.vrt: {group, digest low, digest high} records.
    void WriteGroupPasswords(const std::vector<std::pair<uint32_t, const char*>>& groups,
                             const std::string& tail = {}) {
        Bytes b;
        for (const auto& [group, text] : groups) {
            const Digest d = PasswordDigest(text);
            b.U32(group).U32(d.low).U32(d.high);
        }
        dir_.WriteFile("vtldbase.vrt", b.str() + tail);
    }

    void OpenWithPassword(const char* text) {
        ASSERT_EQ(db_.OpenStatsFile(Path(), text, false), engine::StatsFileOpen::kOpen);
    }

    std::vector<StatsRecord> LoginEvents() const {
        std::vector<StatsRecord> logins;
        for (const StatsRecord& r : FileRecords()) {
            if (records::StatsEvent::Is(r, records::StatsEvent::kConsoleLogin)) logins.push_back(r);
        }
        return logins;
    }

    uint32_t Check(const char* text, uint32_t* group) {
        return db_.CheckPassword(PasswordDigest(text), group);
    }
};

TEST_F(CheckPasswordTest, DigestInTheHeaderIsTheDatabasePasswordAndOthersGoToTheGroups) {
    WriteGroupPasswords({{0xFFFFFFFF, "freed"}, {kGroupA, "alpha"}, {kGroupB, "beta"}});
    OpenWithPassword("secret");
    struct Case {
        const char* text;
        uint32_t result;
        uint32_t group;
    };
    const Case cases[] = {
        {"secret", 0, 0xFFFFFFFF},
        {"beta", 0, kGroupB},
        {"alpha", 0, kGroupA},
        {"freed", 17, 0},
        {"", 17, 0},
        {"guess", 17, 0},
    };
    for (const Case& c : cases) {
        uint32_t group = 0;
        EXPECT_EQ(Check(c.text, &group), c.result) << c.text;
        if (c.result == 0) {
            EXPECT_EQ(group, c.group) << c.text;
        }
    }
}

TEST_F(CheckPasswordTest, DamagedGroupPasswordFileIsAFileError) {
    WriteGroupPasswords({{kGroupA, "alpha"}}, std::string(5, '\0'));
    OpenWithPassword("secret");
    uint32_t group = 0;
    EXPECT_EQ(Check("beta", &group), 4u);
}

TEST_F(CheckPasswordTest, EachLoginBecomesALoginEventOfTheNextUpdate) {
    WriteGroupPasswords({{kGroupA, "alpha"}});
    OpenWithPassword("secret");
    ASSERT_TRUE(db_.MarkStart(false));
    uint32_t group = 0;
    ASSERT_EQ(Check("secret", &group), 0u);
    ASSERT_EQ(Check("secret", &group), 0u);
    ASSERT_EQ(Check("alpha", &group), 0u);
    ASSERT_EQ(Check("guess", &group), 17u);
    ASSERT_TRUE(db_.Update(slice_, false));

    const StatsRecord admin = [this] {
        StatsRecord r = Event(6, slice_);
        r.id2 = 0xFFFFFFFF;
        r.volume2 = 1;
        return r;
    }();
    StatsRecord alpha = admin;
    alpha.id2 = kGroupA;
    EXPECT_EQ(LoginEvents(), (std::vector<StatsRecord>{admin, admin, alpha}));

    // Once the slice ended the logins are counted; the next slice holds none of them.
    SetNow(slice_ + 960);
    ASSERT_TRUE(db_.Update(slice_, true));
    ASSERT_TRUE(db_.Update(slice_ + 900, false));
    EXPECT_EQ(LoginEvents().size(), 3u);
}

TEST_F(CheckPasswordTest, ReadOnlyEmptyFileAcceptsOnlyTheEmptyPasswordAndCountsNothing) {
    dir_.WriteFile("VTLDBASE.VR", "");
    WriteGroupPasswords({{kGroupA, "alpha"}});
    ASSERT_EQ(db_.OpenStatsFile(Path(), nullptr, true), engine::StatsFileOpen::kOpenEmpty);
    uint32_t group = 0;
    EXPECT_EQ(Check("", &group), 0u);
    EXPECT_EQ(group, 0xFFFFFFFFu);
    EXPECT_EQ(Check("anything", &group), 17u);
    EXPECT_EQ(Check("alpha", &group), 0u);
    EXPECT_EQ(group, kGroupA);

    engine::ConnectionTable::Locked t(connections_);
    for (int32_t slot = 0; slot < t.capacity(); ++slot) {
        EXPECT_EQ(t.entry(slot).flags, 0u) << "no login event in read-only mode";
    }
}

TEST_F(CheckPasswordTest, ShortHeaderCountsAsTheEmptyPassword) {
    dir_.WriteFile("VTLDBASE.VR", HeaderBytes("secret").substr(0, 20));
    ASSERT_EQ(db_.OpenStatsFile(Path(), nullptr, true), engine::StatsFileOpen::kHeaderUnreadable);
    uint32_t group = 0;
    EXPECT_EQ(Check("", &group), 0u) << "not open at all";
    EXPECT_EQ(Check("secret", &group), 17u);
}

TEST_F(CheckPasswordTest, OpenChecksTheHeaderAndWritesOneIntoANewFile) {
    struct Case {
        const char* what;
        std::string bytes;
        bool read_only;
        engine::StatsFileOpen expected;
    };
    const std::string good = HeaderBytes("secret");
    std::string version3 = good;
    version3[14] = '3';
    std::string other_magic = good;
    other_magic.replace(0, 8, "VTLRINFO");
    const Case cases[] = {
        {"good", good, false, engine::StatsFileOpen::kOpen},
        {"good, read-only", good, true, engine::StatsFileOpen::kOpen},
        {"version 3", version3, false, engine::StatsFileOpen::kOtherVersion},
        {"another magic", other_magic, false, engine::StatsFileOpen::kBadMagic},
        {"short", good.substr(0, 23), false, engine::StatsFileOpen::kHeaderUnreadable},
        {"empty, read-only", "", true, engine::StatsFileOpen::kOpenEmpty},
    };
    for (const Case& c : cases) {
        dir_.WriteFile("VTLDBASE.VR", c.bytes);
        engine::EngineDatabase db;
        EXPECT_EQ(db.OpenStatsFile(Path(), "ignored", c.read_only), c.expected) << c.what;
        EXPECT_EQ(FileBytes(), c.bytes) << c.what << ": unchanged";
    }

    dir_.WriteFile("VTLDBASE.VR", "");
    engine::EngineDatabase with_password;
    ASSERT_EQ(with_password.OpenStatsFile(Path(), "pw", false), engine::StatsFileOpen::kOpen);
    EXPECT_EQ(FileBytes(), HeaderBytes("pw"));

    engine::EngineDatabase created;
    ASSERT_EQ(created.OpenStatsFile(dir_.Join("NEW.VR"), nullptr, false),
              engine::StatsFileOpen::kOpen);
    EXPECT_EQ(test_support::ReadFile(dir_.Join("NEW.VR")), HeaderBytes());
}

}  // namespace
}  // namespace engine_test
