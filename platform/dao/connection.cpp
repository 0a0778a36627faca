#include "platform/dao/connection.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/dao/dao_types.h"
#include "platform/strings/cp1252.h"

namespace platform::dao {

using strings::Cp1252ToUtf8;
using strings::Utf8ToCp1252;

Statement& Statement::operator=(Statement&& o) noexcept {
    if (this != &o) {
        Finalize();
        stmt_ = o.stmt_;
        o.stmt_ = nullptr;
    }
    return *this;
}

void Statement::Finalize() {
    if (stmt_ != nullptr) sqlite3_finalize(stmt_);
    stmt_ = nullptr;
}

void Statement::Reset() {
    if (stmt_ == nullptr) return;
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

void Statement::BindRaw(int i, const RawValue& v) {
    if (const auto* n = std::get_if<std::int64_t>(&v)) {
        BindInt(i, *n);
    } else if (const auto* d = std::get_if<double>(&v)) {
        sqlite3_bind_double(stmt_, i, *d);
    } else if (const auto* s = std::get_if<std::string>(&v)) {
        BindText(i, *s);
    } else {
        BindNull(i);
    }
}

void Statement::BindValue(int i, const Variant& v) {
    switch (v.type()) {
        case VarType::I2:
        case VarType::I4:
            BindInt(i, v.AsInt());
            break;
        case VarType::Text:
            BindText(i, Cp1252ToUtf8(v.AsText()));
            break;
        default:
            BindNull(i);
            break;
    }
}

RawValue Statement::ColumnRaw(int col) const {
    switch (sqlite3_column_type(stmt_, col)) {
        case SQLITE_INTEGER:
            return static_cast<std::int64_t>(sqlite3_column_int64(stmt_, col));
        case SQLITE_FLOAT:
            return sqlite3_column_double(stmt_, col);
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt_, col));
            return std::string(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt_, col)));
        }
        default:
            return std::monostate{};
    }
}

int Connection::Open(const std::string& path, bool read_only, bool create, int busy_timeout_ms) {
    Close();
    int flags = read_only ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    if (create) flags |= SQLITE_OPEN_CREATE;
    // Serialized even though the layer already uses each connection from one thread at a time:
    // a statement may be finalized by whichever thread drops the last holder of its recordset.
    flags |= SQLITE_OPEN_FULLMUTEX;
    // A new database is its owner's alone: SQLite would make it readable by every account the
    // umask lets, and its journals take the database's own mode.
    if (create && !read_only && !path.empty() && path.front() != ':') {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) ::close(fd);
    }
    const int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) return rc;
    sqlite3_extended_result_codes(db_, 0);
    sqlite3_busy_timeout(db_, busy_timeout_ms);
    return SQLITE_OK;
}

void Connection::Close() {
    if (db_ != nullptr) sqlite3_close_v2(db_);
    db_ = nullptr;
}

int Connection::Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

int Connection::Prepare(std::string_view sql, Statement* out, bool persistent) {
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()),
                                      persistent ? SQLITE_PREPARE_PERSISTENT : 0, &stmt, nullptr);
    *out = Statement(stmt);
    return rc;
}

std::string Connection::ErrorMessage() const {
    return db_ != nullptr ? Utf8ToCp1252(sqlite3_errmsg(db_)) : std::string();
}

HRESULT SqliteFailure(int rc, const Connection& conn, const std::string& source) {
    HRESULT code;
    switch (rc & 0xFF) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED: code = kLocked; break;
        case SQLITE_CONSTRAINT: code = kDuplicateKey; break;
        case SQLITE_READONLY: code = kReadOnly; break;
        case SQLITE_FULL: code = kDiskFull; break;
        case SQLITE_NOMEM: code = kOutOfMemory; break;
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT: code = kBadFormat; break;
        case SQLITE_CANTOPEN: code = kCannotOpenFile; break;
        case SQLITE_ERROR: code = kSyntaxError; break;
        default: code = kDiskError; break;
    }
    std::string text = DescribeError(code);
    const std::string detail = conn.ErrorMessage();
    if (!detail.empty() && detail != "not an error") text += " (" + detail + ")";
    return Fail(code, source, text);
}

void ParseDeclaredType(const char* declared, int* type, int* size) {
    std::string d;
    for (const char* p = declared ? declared : ""; *p; ++p) {
        d.push_back(static_cast<char>((*p >= 'a' && *p <= 'z') ? *p - 'a' + 'A' : *p));
    }
    const auto has = [&d](const char* part) { return d.find(part) != std::string::npos; };
    const bool short_number = has("SMALLINT") || has("SHORT") || has("INT2");
    *size = 0;
    *type = 0;
    // SQLite's own affinity rules, in their order: a column reads as what SQLite stores in it,
    // so "INTEXT" or "POINT" holds integers and "LONGTEXT" text, whatever the other words say.
    if (has("INT")) {
        *type = short_number ? kDbInteger : kDbLong;
        *size = short_number ? 2 : 4;
    } else if (has("CHAR") || has("CLOB") || has("TEXT")) {
        *type = kDbText;
        *size = kMaxTextSize;
        const std::size_t open = d.find('(');
        if (open != std::string::npos) {
            const int n = std::atoi(d.c_str() + open + 1);
            if (n > 0 && n <= kMaxTextSize) *size = n;
        }
    } else if (d.empty() || has("BLOB") || has("REAL") || has("FLOA") || has("DOUB")) {
        // No type, or a floating one the layer does not have: values are read as stored.
    } else if (short_number) {
        // Numeric affinity: numbers are stored as numbers.
        *type = kDbInteger;
        *size = 2;
    } else if (has("LONG")) {
        *type = kDbLong;
        *size = 4;
    }
}

std::string DeclaredType(int type, int size) {
    switch (type) {
        case kDbInteger: return "SMALLINT";
        case kDbLong: return "INTEGER";
        default: return "VARCHAR(" + std::to_string(size) + ") COLLATE NOCASE";
    }
}

VarType VarTypeOf(int dao_type) {
    switch (dao_type) {
        case kDbInteger: return VarType::I2;
        case kDbLong: return VarType::I4;
        default: return VarType::Text;
    }
}

Variant DecodeColumn(sqlite3_stmt* stmt, int col, int dao_type) {
    const int storage = sqlite3_column_type(stmt, col);
    if (storage == SQLITE_NULL) return Variant::Null();
    auto text = [&] {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt, col));
        return std::string(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, col)));
    };
    if (dao_type == kDbText || ((storage == SQLITE_TEXT || storage == SQLITE_BLOB) && dao_type == 0)) {
        if (storage == SQLITE_INTEGER) return Variant::Text(std::to_string(sqlite3_column_int64(stmt, col)));
        if (storage == SQLITE_TEXT) return Variant::Text(Utf8ToCp1252(text()));
        return Variant::Text(text());
    }
    // A number column: the stored number cut to the column's width, as Jet would hold it.
    Variant stored;
    if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT) {
        stored = Variant::I4(static_cast<std::int32_t>(
            static_cast<std::uint32_t>(static_cast<std::uint64_t>(sqlite3_column_int64(stmt, col)))));
    } else {
        stored = Variant::Text(Utf8ToCp1252(text()));
    }
    Variant out;
    if (ConvertTo(stored, dao_type == kDbInteger ? VarType::I2 : VarType::I4, &out) != kOk) {
        return stored;
    }
    return out;
}

std::string QuoteIdentifier(std::string_view utf8) {
    std::string out = "\"";
    for (char c : utf8) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

}  // namespace platform::dao
