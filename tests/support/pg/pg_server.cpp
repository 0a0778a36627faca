#include "tests/support/pg/pg_server.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

#include "platform/process/child_process.h"
#include "tests/support/temp_dir.h"

namespace test_support {

namespace {

pg_conn* ConnectAdmin(const PgServerInfo& server, const std::string& database) {
    const char* keys[] = {"host", "user", "dbname", "client_encoding", nullptr};
    const char* values[] = {server.socket_dir.c_str(), server.admin.c_str(), database.c_str(), "UTF8",
                            nullptr};
    pg_conn* c = PQconnectdbParams(keys, values, 0);
    if (PQstatus(c) != CONNECTION_OK) {
        ADD_FAILURE() << "cannot reach the test server as " << server.admin << ": "
                      << PQerrorMessage(c);
    }
    return c;
}

std::string Run(pg_conn* c, const std::string& sql) {
    PGresult* r = PQexec(c, sql.c_str());
    const ExecStatusType s = PQresultStatus(r);
    std::string error;
    if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK) error = PQresultErrorMessage(r);
    PQclear(r);
    return error;
}

std::string Identifier(pg_conn* c, const std::string& name) {
    char* q = PQescapeIdentifier(c, name.c_str(), name.size());
    std::string out = q != nullptr ? q : "\"\"";
    PQfreemem(q);
    return out;
}

std::string Literal(pg_conn* c, const std::string& text) {
    char* q = PQescapeLiteral(c, text.c_str(), text.size());
    std::string out = q != nullptr ? q : "''";
    PQfreemem(q);
    return out;
}

std::string UniqueStem() {
    static std::atomic<int> counter{0};
    return "vtl_" + std::to_string(getpid()) + "_" + std::to_string(++counter);
}

}  // namespace

std::optional<PgServerInfo> PgServer() {
    const char* host = std::getenv("VANTREL_PG_HOST");
    const char* user = std::getenv("VANTREL_PG_USER");
    if (host == nullptr || *host == '\0') return std::nullopt;
    return PgServerInfo{host, user != nullptr && *user != '\0' ? user : "postgres"};
}

PgScratchDatabase::PgScratchDatabase(PgServerInfo server)
    : server_(std::move(server)), name_(UniqueStem()) {
    admin_ = ConnectAdmin(server_, "postgres");
    const std::string error = Run(admin_, "CREATE DATABASE " + Identifier(admin_, name_));
    EXPECT_EQ(error, "") << "creating the test database " << name_;
    in_database_ = ConnectAdmin(server_, name_);
}

PgScratchDatabase::~PgScratchDatabase() {
    if (in_database_ != nullptr) PQfinish(in_database_);
    Run(admin_, "DROP DATABASE IF EXISTS " + Identifier(admin_, name_) + " WITH (FORCE)");
    for (const std::string& role : roles_) Run(admin_, "DROP ROLE IF EXISTS " + Identifier(admin_, role));
    PQfinish(admin_);
}

std::string PgScratchDatabase::CreateRole(std::string_view stem, const std::string& password) {
    const std::string role = name_ + "_" + std::string(stem);
    const std::string id = Identifier(admin_, role);
    EXPECT_EQ(Run(admin_, "CREATE ROLE " + id + " LOGIN PASSWORD " + Literal(admin_, password)), "");
    roles_.push_back(role);
    EXPECT_EQ(Run(in_database_, "GRANT ALL ON SCHEMA public TO " + id), "");
    return role;
}

std::string PgScratchDatabase::Exec(const std::string& sql) { return Run(in_database_, sql); }

std::optional<std::string> PgScratchDatabase::Psql(const std::string& sql) const {
    TempDir dir("vtl-psql");
    const std::string out = dir.Join("out.txt");
    platform::process::ChildProcess psql;
    if (psql.Start("psql", {"psql", "-X", "-q", "-A", "-t", "-h", server_.socket_dir, "-U",
                            server_.admin, "-d", name_, "-o", out, "-c", sql}) != 0) {
        return std::nullopt;
    }
    if (psql.Wait(60000) != platform::process::ChildProcess::WaitResult::kEnded ||
        !psql.status().exited || psql.status().code != 0) {
        return std::nullopt;
    }
    return ReadFile(out);
}

}  // namespace test_support
