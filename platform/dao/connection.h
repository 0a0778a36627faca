#pragma once
// Small owners of SQLite connections and statements, and the way a SQLite failure becomes a DAO
// error.

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "platform/dao/dao_error.h"
#include "platform/dao/variant.h"

namespace platform::dao {

// A value as SQLite stores it (UTF-8 text), kept to bind it back unchanged.
using RawValue = std::variant<std::monostate, std::int64_t, double, std::string>;

class Statement {
public:
    Statement() = default;
    explicit Statement(sqlite3_stmt* s) : stmt_(s) {}
    Statement(Statement&& o) noexcept : stmt_(o.stmt_) { o.stmt_ = nullptr; }
    Statement& operator=(Statement&& o) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { Finalize(); }

    sqlite3_stmt* get() const { return stmt_; }
    explicit operator bool() const { return stmt_ != nullptr; }
    void Finalize();
    // Ready for another run with new bindings.
    void Reset();

    void BindNull(int i) { sqlite3_bind_null(stmt_, i); }
    void BindInt(int i, std::int64_t v) { sqlite3_bind_int64(stmt_, i, v); }
    void BindText(int i, const std::string& utf8) {
        sqlite3_bind_text(stmt_, i, utf8.data(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
    }
    void BindRaw(int i, const RawValue& v);
    // Binds a value as the column or parameter stores it: numbers as integers, texts as UTF-8.
    void BindValue(int i, const Variant& v);

    RawValue ColumnRaw(int col) const;

private:
    sqlite3_stmt* stmt_ = nullptr;
};

class Connection {
public:
    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { Close(); }

    // SQLite's result code; never creates the file unless `create` is set.
    int Open(const std::string& path, bool read_only, bool create, int busy_timeout_ms);
    void Close();
    sqlite3* get() const { return db_; }
    bool is_open() const { return db_ != nullptr; }

    int Exec(const char* sql);
    // Prepares one statement (UTF-8 text); `persistent` for statements kept for many runs.
    int Prepare(std::string_view sql, Statement* out, bool persistent = false);
    std::string ErrorMessage() const;

private:
    sqlite3* db_ = nullptr;
};

// The DAO error for a SQLite result code, with the error information set (source, and the
// layer's description followed by SQLite's own text when it adds something).
HRESULT SqliteFailure(int rc, const Connection& conn, const std::string& source);

// The DAO column type (kDbInteger, kDbLong, kDbText, or 0 for another declared type) and text
// size of a declared SQLite column type, decided as SQLite decides the column's affinity.
void ParseDeclaredType(const char* declared, int* type, int* size);
// The declared type that keeps a DAO column type; Text columns compare without case, as Jet's
// general sort order does.
std::string DeclaredType(int type, int size);
// The variant kind a DAO column type reads as.
VarType VarTypeOf(int dao_type);
// A column value as its declared DAO type gives it.
Variant DecodeColumn(sqlite3_stmt* stmt, int col, int dao_type);

// An identifier quoted for SQL text (names are never values: values are always bound).
std::string QuoteIdentifier(std::string_view utf8);

}  // namespace platform::dao
