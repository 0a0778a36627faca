// A merge into a Jet database while another process appends to its access log through the
// database layer, as the engine does: neither meets a busy error, and every row of both is kept.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "dblib/merge_database.h"
#include "tests/dblib/jet_fixture.h"
#include "tests/dblib/merge_fixture.h"

namespace dblib_test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

TEST_F(DatabaseTest, AMergeAndAnotherWriterShareTheDatabaseFile) {
    if (dao_test::Sqlite3Tool().empty()) GTEST_SKIP() << "the sqlite3 tool is not installed";
    constexpr int kSourceRows = 3000;
    constexpr int kWriterRows = 60000;  // outlasts the merge
    test_support::TempDir source("vtl-jproc-src");
    std::string log = kLogTag;
    for (int i = 0; i < kSourceRows; ++i) {
        log += Log2(i, 1, static_cast<uint32_t>(1000 + i), 0x00010001, 0x80000001, 1, 1,
                    "merged-" + std::to_string(i));
    }
    WriteLegacy(source, LegacyFiles{Header("04", 52), {UserEntry("ALICE")},
                                    {MachineEntry("PC1", 1, "", 0, 1, 0)},
                                    {RemoteEntry("a.com", 2)}, log});
    MakeJetFile(dir_.Path());
    WriteMain(Header("04", 52));
    const std::string mdb = dir_.Join("VTLDBASE.MDB");

    dao_test::Child writer =
        dao_test::Spawn({dao_test::BesideTest("access_log_appender"), mdb,
                         std::to_string(kWriterRows)});
    ASSERT_EQ(dao_test::ReadLine(writer), "started");
    const int merged = dblib::MergeDatabase(dir_.Path(), source.Path(), false, 0,
                                            dblib::kJetDatabase, nullptr, nullptr);
    EXPECT_EQ(dao_test::ReadLine(writer), "done");
    EXPECT_EQ(dao_test::Wait(writer), 0);
    EXPECT_EQ(merged, dblib::kMergeDone) << Log();
    EXPECT_THAT(Log(), Not(HasSubstr("locked")));
    EXPECT_EQ(Tool(mdb,
                   "SELECT count(*) FROM AccessLog WHERE URL LIKE 'merged-%'; "
                   "SELECT count(*) FROM AccessLog WHERE URL LIKE 'appender-%'; "
                   "SELECT count(DISTINCT URL) FROM AccessLog;"),
              std::to_string(kSourceRows) + "\n" + std::to_string(kWriterRows) + "\n" +
                  std::to_string(kSourceRows + kWriterRows) + "\n");
}

}  // namespace
}  // namespace dblib_test
