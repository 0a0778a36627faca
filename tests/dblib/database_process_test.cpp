// The main file against other processes: the engine's open keeps every tool out, and a writer
// that dies before finishing leaves the old file as it was.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "dblib/database_version.h"
#include "dblib/main_database.h"
#include "platform/fs/error.h"
#include "platform/fs/file.h"
#include "tests/dblib/main_file_fixture.h"

namespace dblib_test {
namespace {

using dblib::MainRecord;
using dblib::VTLMainDatabase;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
namespace fs = platform::fs;

constexpr uint32_t kCurrent = dblib::MakeVersionWord(0, 4);
const Rec kA{0x00010002, 0x80000005, 100, -3, 1000, 0, 7, 0x100};

class DatabaseProcessTest : public DatabaseTest {};

TEST_F(DatabaseProcessTest, EngineHoldingTheMainFileKeepsEveryOpenOutUntilItCloses) {
    const std::string contents = Header("04", 52) + Record52(kA);
    WriteMain(contents);
    int to_child[2];
    int from_child[2];
    ASSERT_EQ(::pipe(to_child), 0);
    ASSERT_EQ(::pipe(from_child), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // As the engine opens it.
        fs::File engine_file;
        char c = engine_file.Open(MainPath(), fs::Access::kReadWrite, fs::Share::kReadWrite,
                                  fs::Disposition::kOpenAlways) == fs::Error::kSuccess
                     ? 'y'
                     : 'n';
        if (::write(from_child[1], &c, 1) != 1) ::_exit(2);
        if (::read(to_child[0], &c, 1) != 1) ::_exit(3);
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(from_child[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    for (bool read_only : {true, false}) {
        VTLMainDatabase db(kCurrent, read_only);
        EXPECT_FALSE(db.Open(Dir(), "VTLDBASE")) << read_only;
        EXPECT_TRUE(db.IsReadOnly());
    }
    EXPECT_THAT(Log(), HasSubstr(":dbver line 91 " + fs::ErrorText(fs::Error::kSharingViolation) +
                                 "\n"));
    EXPECT_EQ(ReadMain(), contents);
    EXPECT_THAT(DirEntries(), ElementsAre("VTLDBASE.VR"));

    ASSERT_EQ(::write(to_child[1], "x", 1), 1);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (int fd : {to_child[0], to_child[1], from_child[0], from_child[1]}) ::close(fd);

    VTLMainDatabase db(kCurrent, false);
    EXPECT_TRUE(db.Open(Dir(), "VTLDBASE"));
}

TEST_F(DatabaseProcessTest, WriterKilledBeforeFinishingLeavesTheOldFileAsItWas) {
    const std::string contents = Header("04", 52) + Record52(kA);
    WriteMain(contents);
    const pid_t pid = ::fork();
    if (pid == 0) {
        auto* db = new VTLMainDatabase(kCurrent, false);
        if (!db->Open(Dir(), "VTLDBASE") || !db->ClearMainFile()) ::_exit(1);
        Rec other = kA;
        other.time = 5;
        if (!db->WriteMainRecord(MakeRecord<MainRecord>(Record52(other)))) ::_exit(1);
        ::raise(SIGKILL);
        ::_exit(2);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_EQ(ReadMain(), contents);
}

TEST_F(DatabaseProcessTest, NewFileThatCannotBeWrittenWholeNeverReplacesTheOldOne) {
    std::string contents = Header("04", 52);
    for (int i = 0; i < 5; ++i) contents += Record52(kA);
    WriteMain(contents);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Files of this process cannot grow past 150 bytes: the copy fails in its third record.
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{150, 150};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(1);
        {
            VTLMainDatabase db(kCurrent, false);
            if (!db.Open(Dir(), "VTLDBASE")) ::_exit(2);
        }
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(ReadMain(), contents);
    EXPECT_THAT(DirEntries(), ElementsAre("VTLDBASE.VR"));
    EXPECT_THAT(Log(), HasSubstr(":dbver line 209 "));
    EXPECT_THAT(Log(), HasSubstr(":Error writing to VTLDBASE.VR\n"));
}

}  // namespace
}  // namespace dblib_test
