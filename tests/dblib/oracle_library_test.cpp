// The Oracle library as an installation may lack it: this program runs from a folder of its own,
// with no libociw32.so beside it (oracle-absent/), or with one that lacks the call ocon
// (oracle-partial/). Either way the open fails after its log lines, and nothing is called.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dblib/database_version.h"
#include "dblib/oracle_database.h"
#include "dblib/oracle_library.h"
#include "platform/process/program_lookup.h"
#include "platform/process/shared_library.h"
#include "tests/dblib/main_file_fixture.h"

namespace dblib_test {
namespace {

std::vector<std::string> Texts(const std::string& log) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < log.size()) {
        const size_t end = log.find('\n', at);
        const std::string line = log.substr(at, end - at);
        // "<%c time>:<text>": the C locale's time is 24 characters.
        out.push_back(line.size() > 25 ? line.substr(25) : line);
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return out;
}

class OracleLibraryTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        WriteMain(Header("04", 52));
    }
    bool OpenDatabase() {
        dblib::VTLOracleDatabase db(dblib::MakeVersionWord(dblib::kOracleDatabase, 4), false);
        return db.Open(dir_.Path(), "VTLDBASE");
    }
};

TEST_F(OracleLibraryTest, TheOpenFailsWithTheLinesOfWhatIsMissing) {
    const std::string beside = platform::process::FindBesideRunningProgram(dblib::kOracleLibraryFile);
    if (beside.empty()) {
        EXPECT_FALSE(OpenDatabase());
        EXPECT_EQ(Texts(Log()), std::vector<std::string>{"Unable to load oracle library ociw32.dll"});
        EXPECT_FALSE(dblib::LoadOracleLibrary());
        return;
    }
    // The library beside this program is the stand-in without ocon: held open here too, so that
    // its count of calls outlives the database's release of it.
    platform::process::SharedLibrary held;
    ASSERT_TRUE(held.Open(beside)) << held.error();
    const auto calls = held.FindFunction<int (*)()>("oci_double_calls");
    ASSERT_NE(calls, nullptr) << "not the stand-in: " << beside;
    EXPECT_FALSE(OpenDatabase());
    EXPECT_EQ(Texts(Log()), std::vector<std::string>{"Unable to find function ocon from ociw32.dll"});
    EXPECT_EQ(calls(), 0);
    EXPECT_EQ(dblib::Oci().opinit, nullptr);
    // The main file stays as it was.
    EXPECT_EQ(ReadMain(), Header("04", 52));
}

}  // namespace
}  // namespace dblib_test
