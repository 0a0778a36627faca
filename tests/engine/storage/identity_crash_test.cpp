// The engine can be killed at any moment while new identities arrive: their rows wait in the
// database's batch, but every ID that an access-log row or the statistics file holds has its row
// in the database after the kill.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "dblib/vtldbase_schema.h"
#include "include/records/stats_record.h"
#include "platform/fs/machine_root.h"
#include "tests/support/machine_root.h"
#include "tests/support/temp_dir.h"

namespace {

struct Writer {
    pid_t pid = -1;
    FILE* out = nullptr;
};

Writer StartWriter(uint32_t round) {
    const std::string program = platform::fs::BesideExecutable("identity_crash_writer");
    const std::string round_text = std::to_string(round);
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) return {};
    Writer writer;
    writer.pid = ::fork();
    if (writer.pid == 0) {
        ::dup2(pipe_fds[1], STDOUT_FILENO);
        ::close(pipe_fds[0]);
        ::close(pipe_fds[1]);
        char* args[] = {const_cast<char*>(program.c_str()), const_cast<char*>(round_text.c_str()),
                        nullptr};
        ::execv(args[0], args);
        ::_exit(127);
    }
    ::close(pipe_fds[1]);
    writer.out = ::fdopen(pipe_fds[0], "r");
    return writer;
}

bool NextUpdate(FILE* out) {
    unsigned n = 0;
    return std::fscanf(out, "update %u\n", &n) == 1;
}

// The numbers stored in the identity tables, and the ends of every access-log row.
struct Stored {
    std::set<uint32_t> remote, machines, users;
    struct End {
        uint32_t user, machine, remote;
    };
    std::vector<End> access_log_ends;
};

Stored ReadDatabase(const std::string& path) {
    Stored stored;
    sqlite3* db = nullptr;
    // Opened for writing, as the engine's next start would: the committed part of the log the
    // killed writer left is taken in, the rest dropped.
    EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    const auto each_row = [&](const char* sql, auto&& take) {
        sqlite3_stmt* stmt = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr), SQLITE_OK) << sql;
        while (sqlite3_step(stmt) == SQLITE_ROW) take(stmt);
        sqlite3_finalize(stmt);
    };
    const auto number = [](sqlite3_stmt* stmt, int column) {
        return static_cast<uint32_t>(sqlite3_column_int64(stmt, column));
    };
    each_row("SELECT ID FROM RemoteID", [&](sqlite3_stmt* s) { stored.remote.insert(number(s, 0)); });
    each_row("SELECT ID FROM MachineID", [&](sqlite3_stmt* s) { stored.machines.insert(number(s, 0)); });
    each_row("SELECT ID FROM UserID", [&](sqlite3_stmt* s) { stored.users.insert(number(s, 0)); });
    each_row("SELECT SrcUser, SrcMachine, SrcRemote, DestUser, DestMachine, DestRemote FROM AccessLog",
             [&](sqlite3_stmt* s) {
                 // Machine columns are signed 16-bit numbers holding the machine number.
                 for (int end = 0; end < 2; ++end) {
                     stored.access_log_ends.push_back({number(s, 3 * end),
                                                       number(s, 3 * end + 1) & 0xFFFF,
                                                       number(s, 3 * end + 2)});
                 }
             });
    sqlite3_close(db);
    return stored;
}

void ExpectRowsOfEnd(const Stored& stored, uint32_t user, uint32_t machine, uint32_t remote,
                     const std::string& where) {
    EXPECT_TRUE(remote == 0 || stored.remote.count(remote)) << where << ": site " << remote;
    EXPECT_TRUE(machine == 0 || stored.machines.count(machine)) << where << ": machine " << machine;
    EXPECT_TRUE(user == 0 || stored.users.count(user)) << where << ": user " << user;
}

void ExpectRowsOfId(const Stored& stored, uint32_t id, const std::string& where) {
    if (id == 0 || id == 0xFFFFFFFFu) return;
    if (id & 0x80000000u) {
        ExpectRowsOfEnd(stored, 0, 0, id & 0x7FFFFFFFu, where);
    } else {
        ExpectRowsOfEnd(stored, (id >> 16) & 0x7FFF, id & 0xFFFF, 0, where);
    }
}

TEST(IdentityCrash, KilledWhileIdentitiesArriveLeavesNoIdWithoutItsRow) {
    test_support::ScopedMachineRoot root;
    const std::string mdb = root.ProgramDir() + "/VTLDBASE.MDB";
    ASSERT_EQ(dblib::CreateDatabase(mdb), platform::dao::kOk);
    test_support::KeepNameQueriesOff();

    std::mt19937 random(2028);
    for (uint32_t round = 1; round <= 6; ++round) {
        Writer writer = StartWriter(round);
        ASSERT_GT(writer.pid, 0);
        ASSERT_NE(writer.out, nullptr);
        // Let it write a few slices, then kill it somewhere among its writes.
        const int wanted = 1 + static_cast<int>(random() % 3);
        for (int i = 0; i < wanted; ++i) {
            ASSERT_TRUE(NextUpdate(writer.out)) << "the writer ended early, round " << round;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 200000));
        ::kill(writer.pid, SIGKILL);
        int status = 0;
        ::waitpid(writer.pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round;
        ::fclose(writer.out);
    }

    const Stored stored = ReadDatabase(mdb);
    ASSERT_GT(stored.access_log_ends.size(), 200u);
    for (size_t i = 0; i < stored.access_log_ends.size(); ++i) {
        const Stored::End& end = stored.access_log_ends[i];
        ExpectRowsOfEnd(stored, end.user, end.machine, end.remote,
                        "access-log end " + std::to_string(i));
    }

    const std::string bytes = test_support::ReadFile(root.ProgramDir() + "/VTLDBASE.VR");
    size_t records = 0;
    for (size_t at = records::kStatsHeaderSize; at + records::kStatsRecordSize <= bytes.size();
         at += records::kStatsRecordSize) {
        const records::StatsRecord r =
            records::DecodeStatsRecord(reinterpret_cast<const uint8_t*>(bytes.data()) + at);
        if (r.type == 1) continue;  // engine events
        ++records;
        ExpectRowsOfId(stored, r.id1, "statistics record at " + std::to_string(at));
        ExpectRowsOfId(stored, r.id2, "statistics record at " + std::to_string(at));
    }
    EXPECT_GT(records, 0u);
}

}  // namespace
