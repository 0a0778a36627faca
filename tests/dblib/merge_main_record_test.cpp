// Merging main records of another database between the own records, by unsigned time.

#include <gtest/gtest.h>

#include "dblib/database_version.h"
#include "dblib/endpoint_rewrite.h"
#include "dblib/main_database.h"
#include "tests/dblib/main_file_fixture.h"

namespace dblib_test {
namespace {

using dblib::MainRecord;
using dblib::VTLMainDatabase;

constexpr uint32_t kCurrent = dblib::MakeVersionWord(0, 4);

// A stand-in for the identity merge maps: remote sites move up by 0x10, local ids by one user.
uint32_t TestRewrite(uint32_t id) {
    if (id == 0) return 0;
    return (id & 0x80000000u) != 0 ? id + 0x10 : id + 0x00010000u;
}

class MergeMainRecordTest : public DatabaseTest {
protected:
    void TearDown() override {
        dblib::SetEndpointRewriter(nullptr);
        DatabaseTest::TearDown();
    }
};

TEST_F(MergeMainRecordTest, MergedRecordsInterleaveByUnsignedTimeAndGoBeforeEqualOwnTimes) {
    const Rec own_a{0x00010001, 0x80000001, 1, 2, 10, 0, 1, 0x10};
    const Rec own_b{0x00010002, 0x80000002, 3, 4, 20, 0, 1, 0x20};
    const Rec own_late{0x00010003, 0x80000003, 5, 6, 0x90000000u, 0, 1, 0x30};
    const Rec merged_5{0x00020001, 0x80000007, 7, 8, 5, 0, 2, 0x40};
    const Rec merged_20{0x00020002, 0x80000008, 9, 10, 20, 0, 2, 0x50};
    const Rec merged_event{0, 0x00030004, 0, 0, 30, 1, 5, 0};
    WriteMain(Header("04", 52) + Record52(own_a) + Record52(own_b) + Record52(own_late));
    dblib::SetEndpointRewriter(&TestRewrite);

    auto rewritten = [](Rec r) {
        r.id1 = TestRewrite(r.id1);
        r.id2 = TestRewrite(r.id2);
        return r;
    };
    const std::string before_finish = Header("04", 52) + Record52(rewritten(merged_5)) +
                                      Record52(own_a) + Record52(rewritten(merged_20)) +
                                      Record52(own_b) + Record52(rewritten(merged_event));
    {
        VTLMainDatabase db(kCurrent, false);
        ASSERT_TRUE(db.Open(Dir(), "VTLDBASE"));
        MainRecord header{};
        ASSERT_TRUE(db.ReadMainRecord(&header));
        ASSERT_TRUE(db.WriteMainRecord(header));
        for (const Rec& r : {merged_5, merged_20, merged_event}) {
            ASSERT_TRUE(db.MergeMainRecord(MakeRecord<MainRecord>(Record52(r))));
        }
        // The own record that stopped the last merge is still pending.
        EXPECT_EQ(test_support::ReadFile(db.TempFileName()), before_finish);
    }
    EXPECT_EQ(ReadMain(), before_finish + Record52(own_late));
}

TEST_F(MergeMainRecordTest, MergedRecordsAfterTheLastOwnRecordAreAppended) {
    const Rec own{0x00010001, 0x80000001, 1, 2, 10, 0, 1, 0};
    const Rec later{0x00010002, 0x80000002, 3, 4, 50, 0, 1, 0};
    WriteMain(Header("04", 52) + Record52(own));
    {
        VTLMainDatabase db(kCurrent, false);
        ASSERT_TRUE(db.Open(Dir(), "VTLDBASE"));
        MainRecord header{};
        ASSERT_TRUE(db.ReadMainRecord(&header));
        ASSERT_TRUE(db.WriteMainRecord(header));
        ASSERT_TRUE(db.MergeMainRecord(MakeRecord<MainRecord>(Record52(later))));
        ASSERT_TRUE(db.MergeMainRecord(MakeRecord<MainRecord>(Record52(later))));
    }
    EXPECT_EQ(ReadMain(), Header("04", 52) + Record52(own) + Record52(later) + Record52(later));
}

}  // namespace
}  // namespace dblib_test
