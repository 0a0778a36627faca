#pragma once
// Jet databases for the tests: VTLDBASE.MDB made by the schema modules (or its AccessLog by the
// sqlite3 tool), the main file beside it, the database objects over them, and the tool's view of
// the file from outside.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "dblib/access_log_schema.h"
#include "dblib/database_version.h"
#include "dblib/identity_entries.h"
#include "dblib/jet_database.h"
#include "dblib/vtldbase_schema.h"
#include "include/records/access_log_record.h"
#include "tests/dblib/legacy_fixture.h"
#include "tests/platform/dao/dao_test_support.h"

namespace dblib_test {

// One access as the tests compare them.
using Access = std::tuple<int32_t, int32_t, uint32_t, uint32_t, uint32_t, uint16_t, uint16_t,
                          std::string, std::string>;

inline records::AccessLogRecord MakeAccess(const Access& a) {
    records::AccessLogRecord r{};
    r.volume = std::get<0>(a);
    r.duration = std::get<1>(a);
    r.time = std::get<2>(a);
    r.source = std::get<3>(a);
    r.destination = std::get<4>(a);
    r.type = std::get<5>(a);
    r.subtype = std::get<6>(a);
    std::get<7>(a).copy(r.url, sizeof r.url - 1);
    std::get<8>(a).copy(r.subject, sizeof r.subject - 1);
    return r;
}

inline Access ToAccess(const records::AccessLogRecord& r) {
    return Access{r.volume, r.duration, r.time, r.source, r.destination, r.type, r.subtype,
                  std::string(r.url, strnlen(r.url, sizeof r.url)),
                  std::string(r.subject, strnlen(r.subject, sizeof r.subject))};
}

inline uint32_t JetVersion(uint32_t sub_version = 4) {
    return dblib::MakeVersionWord(dblib::kJetDatabase, sub_version);
}

// Makes <dir>VTLDBASE.MDB with the identity tables and AccessLog (with Subject when asked).
inline void MakeJetFile(const std::string& dir, bool subject = false) {
    const std::string path = dir + "/VTLDBASE.MDB";
    ASSERT_EQ(dblib::CreateDatabase(path), platform::dao::kOk);
    platform::dao::Engine engine;
    std::shared_ptr<platform::dao::Database> db;
    ASSERT_EQ(engine.OpenDatabase(path, false, false, "", &db), platform::dao::kOk);
    ASSERT_EQ(dblib::CreateAccessLogTable(*db, subject), platform::dao::kOk);
    db->Close();
}

// What the sqlite3 tool prints for `sql` on `file`.
inline std::string Tool(const std::string& file, const std::string& sql) {
    std::string out;
    EXPECT_EQ(dao_test::Run({dao_test::Sqlite3Tool(), "-cmd", ".timeout 30000", file, sql}, &out),
              0)
        << out;
    return out;
}

// The entries of a table read through a database object, ids from 1 up to the first missing.
inline std::vector<std::string> Entries(dblib::VTLDatabase& db, int table) {
    std::vector<std::string> out;
    std::array<uint8_t, dblib::kMaxIDEntrySize> buffer{};
    for (uint32_t id = 1; db.ReadIDEntry(table, id, buffer); ++id) {
        out.emplace_back(reinterpret_cast<const char*>(buffer.data()), dblib::IDEntrySize(table));
        buffer.fill(0);
    }
    return out;
}

inline std::vector<Access> Accesses(dblib::VTLDatabase& db) {
    std::vector<Access> out;
    records::AccessLogRecord r{};
    while (db.ReadAccessLog(&r)) {
        out.push_back(ToAccess(r));
        r = {};
    }
    return out;
}

inline std::span<const uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

}  // namespace dblib_test
