#pragma once
// The database files of a reset: a Jet database of sub-version 4 with accesses and identities
// written through the database library, a legacy (major 2) set of files, and the sqlite3 tool's
// count of a table's rows.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "dblib/database_version.h"
#include "dblib/jet_database.h"
#include "tests/dblib/jet_fixture.h"
#include "tests/dblib/legacy_fixture.h"
#include "tests/dblib/main_file_fixture.h"

namespace restart_test {

// The main file of sub-version 4 with two records.
inline std::string MainFile52(uint32_t seed = 0) {
    return dblib_test::Header("04", 52) +
           dblib_test::Record52({1, 0x80000001, 10, 20, 1000 + seed, 1, 2, 100}) +
           dblib_test::Record52({2, 0x80000002, 30, 40, 2000 + seed, 3, 4, 200});
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// <dir>/VTLDBASE.MDB with `accesses` accesses, two remote sites, one machine and one user, and
// `main` as <dir>/VTLDBASE.VR.
inline void MakeJetDatabase(const std::string& dir, int accesses, const std::string& main) {
    using namespace dblib_test;
    MakeJetFile(dir, true);
    {
        dblib::VTLJetDatabase database(JetVersion(4), false);
        ASSERT_TRUE(database.Open(dir, "VTLDBASE"));
        for (int i = 0; i < accesses; ++i) {
            ASSERT_TRUE(database.WriteAccessLog(
                MakeAccess(100 + i, 5, 1000 + i, 0x00010001, 0x80000001, 1, 0, "http://a.example/",
                           "subject")));
        }
        ASSERT_EQ(database.AddIDEntry(0, Bytes(RemoteEntry("a.example", 0x01020304))), 1u);
        ASSERT_EQ(database.AddIDEntry(0, Bytes(RemoteEntry("b.example", 0x05060708))), 2u);
        ASSERT_EQ(database.AddIDEntry(1, Bytes(MachineEntry("PC1", 0x0A000001, "\x01\x02\x03\x04\x05\x06", 0, 1, 1))), 1u);
        ASSERT_EQ(database.AddIDEntry(2, Bytes(UserEntry("ALICE"))), 1u);
        database.SetDiscardChanges(true);
    }
    WriteBytes(dir + "/VTLDBASE.VR", main);
}

// The rows of `table` in the database file `mdb`, as the sqlite3 tool counts them.
inline int Rows(const std::string& mdb, const std::string& table) {
    return std::stoi(dblib_test::Tool(mdb, "SELECT COUNT(*) FROM " + table + ";"));
}

}  // namespace restart_test
