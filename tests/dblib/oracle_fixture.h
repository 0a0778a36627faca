#pragma once
// Oracle databases for the tests: a scratch PostgreSQL database of the run's server with a role
// of its own, the account in the program directory's vtldata.ini (the password stored as its
// scramble text), a main file beside it, and the log lines without their time.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "dblib/database_version.h"
#include "dblib/oracle_database.h"
#include "include/password/scramble_text.h"
#include "tests/dblib/jet_fixture.h"
#include "tests/support/pg/pg_server.h"

namespace dblib_test {

inline uint32_t OracleVersion(uint32_t sub_version = 4) {
    return dblib::MakeVersionWord(dblib::kOracleDatabase, sub_version);
}

// The texts of a log, without the "%c:" time that begins each line.
inline std::vector<std::string> LogTexts(const std::string& log) {
    static const std::regex stamp(R"(^[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]\d \d\d:\d\d:\d\d \d{4}:)");
    std::vector<std::string> out;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) out.push_back(std::regex_replace(line, stamp, ""));
    return out;
}

class OracleTest : public DatabaseTest {
protected:
    static constexpr const char* kPassword = "Pa55-'w0rd\"9x";

    void SetUp() override {
        DatabaseTest::SetUp();
        VTL_REQUIRE_PG(server);
        pg_.emplace(server);
        user_ = pg_->CreateRole("tools", kPassword);
        WriteAccount(user_, password::ScramblePassword(user_.c_str(), kPassword), ServerText());
        WriteMain(Header("04", 52));
    }
    void TearDown() override {
        pg_.reset();
        DatabaseTest::TearDown();
    }

    // "socket folder/database": the server text of the scratch database.
    std::string ServerText() const { return pg_->Server().socket_dir + "/" + pg_->Name(); }

    void WriteAccount(const std::string& user, const std::string& stored_password,
                      const std::string& server) const {
        machine_root_.WriteSettings("[Database]\nUsername=" + user + "\nPassword=" +
                                    stored_password + "\nServer=" + server + "\n");
    }

    std::unique_ptr<dblib::VTLOracleDatabase> Open(bool read_only = false, uint32_t sub_version = 4) {
        auto db = std::make_unique<dblib::VTLOracleDatabase>(OracleVersion(sub_version), read_only);
        EXPECT_TRUE(db->Open(dir_.Path(), "VTLDBASE")) << Log();
        return db;
    }

    std::string Psql(const std::string& sql) const {
        const auto out = pg_->Psql(sql);
        EXPECT_TRUE(out.has_value()) << "psql failed on " << sql;
        return out.value_or("");
    }

    // The columns of a table as "name type" in column order, one line.
    std::string Columns(const std::string& table) const {
        return Psql("select string_agg(column_name || ' ' || data_type, ', ' order by "
                    "ordinal_position) from information_schema.columns where table_schema = "
                    "'public' and table_name = '" + table + "'");
    }

    std::vector<std::string> LogLines() const { return LogTexts(Log()); }

    std::optional<test_support::PgScratchDatabase> pg_;
    std::string user_;
    // The account is read from the program directory, never from where the tests run.
    test_support::TempDir cwd_{"vtl-ora-cwd"};
    test_support::ScopedCurrentDirectory in_cwd_{cwd_.Path()};
};

}  // namespace dblib_test
