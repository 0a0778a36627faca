#pragma once
// The PostgreSQL server of a test run. tools/test starts one per run on a private Unix socket and
// names it in VANTREL_PG_HOST (the socket folder) and VANTREL_PG_USER (an administrator role that
// the server trusts on that socket; every other role logs on with its password). Each test makes
// its own database and roles and drops them again.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct pg_conn;

namespace test_support {

struct PgServerInfo {
    std::string socket_dir;
    std::string admin;
};

// The run's server, or nullopt when none was started (a plain ctest run without tools/test).
std::optional<PgServerInfo> PgServer();

// A database of one test, dropped with the roles made for it at the end of the scope.
class PgScratchDatabase {
public:
    explicit PgScratchDatabase(PgServerInfo server);
    ~PgScratchDatabase();
    PgScratchDatabase(const PgScratchDatabase&) = delete;
    PgScratchDatabase& operator=(const PgScratchDatabase&) = delete;

    const PgServerInfo& Server() const { return server_; }
    const std::string& Name() const { return name_; }

    // A login role with this password, free to create tables in the database; returns its name.
    std::string CreateRole(std::string_view stem, const std::string& password);

    // Runs statements as the administrator in the database; the server's error text, or empty.
    std::string Exec(const std::string& sql);

    // What psql prints for `sql` run in the database as the administrator (unaligned, tuples
    // only), or nullopt when psql fails.
    std::optional<std::string> Psql(const std::string& sql) const;

private:
    PgServerInfo server_;
    std::string name_;
    std::vector<std::string> roles_;
    pg_conn* admin_ = nullptr;  // on the database "postgres"
    pg_conn* in_database_ = nullptr;
};

}  // namespace test_support

// Skips the current test when the run has no PostgreSQL server; binds `var` to it otherwise.
#define VTL_REQUIRE_PG(var)                                                                  \
    const std::optional<test_support::PgServerInfo> var##_found = test_support::PgServer(); \
    if (!var##_found)                                                                        \
        GTEST_SKIP() << "no PostgreSQL server: VANTREL_PG_HOST is not set (tools/test starts one)"; \
    const test_support::PgServerInfo& var = *var##_found
