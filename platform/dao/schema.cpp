#include "platform/dao/schema.h"
#include "platform/strings/cp1252.h"


namespace platform::dao {

using strings::Cp1252ToUtf8;
using strings::Utf8ToCp1252;

namespace {

constexpr char kSource[] = "DAO.Database";

HRESULT Step(Connection& conn, Statement& stmt, int* rc) {
    *rc = sqlite3_step(stmt.get());
    if (*rc == SQLITE_ROW || *rc == SQLITE_DONE) return kOk;
    return SqliteFailure(*rc, conn, kSource);
}

std::string ColumnText(sqlite3_stmt* stmt, int col) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
    return Utf8ToCp1252(p ? p : "");
}

bool CatalogExists(Connection& conn, const char* table) {
    Statement stmt;
    if (conn.Prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1", &stmt) !=
        SQLITE_OK) {
        return false;
    }
    stmt.BindText(1, table);
    return sqlite3_step(stmt.get()) == SQLITE_ROW;
}

}  // namespace

HRESULT FindTable(Connection& conn, const std::string& name, std::string* stored) {
    Statement stmt;
    int rc = conn.Prepare(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE", &stmt);
    if (rc != SQLITE_OK) return SqliteFailure(rc, conn, kSource);
    stmt.BindText(1, Cp1252ToUtf8(name));
    if (HRESULT hr = Step(conn, stmt, &rc); hr != kOk) return hr;
    if (rc != SQLITE_ROW) {
        return Fail(kItemNotFound, "DAO.TableDefs",
                    "Item not found in this collection: no table '" + name + "'.");
    }
    *stored = ColumnText(stmt.get(), 0);
    return kOk;
}

HRESULT ReadColumns(Connection& conn, const std::string& table, std::vector<ColumnInfo>* out) {
    out->clear();
    Statement stmt;
    int rc = conn.Prepare("SELECT name, type FROM pragma_table_info(?1) ORDER BY cid", &stmt);
    if (rc != SQLITE_OK) return SqliteFailure(rc, conn, kSource);
    stmt.BindText(1, Cp1252ToUtf8(table));
    for (;;) {
        if (HRESULT hr = Step(conn, stmt, &rc); hr != kOk) return hr;
        if (rc != SQLITE_ROW) break;
        ColumnInfo c;
        c.name = ColumnText(stmt.get(), 0);
        ParseDeclaredType(reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 1)),
                          &c.type, &c.size);
        out->push_back(std::move(c));
    }
    if (out->empty()) return Fail(kItemNotFound, "DAO.TableDefs");
    return kOk;
}

std::string SqliteIndexName(const std::string& table, const std::string& index) {
    return Cp1252ToUtf8(table) + "." + Cp1252ToUtf8(index);
}

HRESULT ReadIndexes(Connection& conn, const std::string& table, std::vector<IndexInfo>* out) {
    out->clear();
    Statement list;
    int rc = conn.Prepare("SELECT name, \"unique\" FROM pragma_index_list(?1) ORDER BY seq DESC",
                          &list);
    if (rc != SQLITE_OK) return SqliteFailure(rc, conn, kSource);
    const std::string prefix = Cp1252ToUtf8(table) + ".";
    list.BindText(1, Cp1252ToUtf8(table));
    for (;;) {
        if (HRESULT hr = Step(conn, list, &rc); hr != kOk) return hr;
        if (rc != SQLITE_ROW) break;
        IndexInfo info;
        info.sqlite_name = reinterpret_cast<const char*>(sqlite3_column_text(list.get(), 0));
        info.unique = sqlite3_column_int(list.get(), 1) != 0;
        info.name = Utf8ToCp1252(info.sqlite_name.compare(0, prefix.size(), prefix) == 0
                                     ? info.sqlite_name.substr(prefix.size())
                                     : info.sqlite_name);
        out->push_back(std::move(info));
    }
    for (IndexInfo& info : *out) {
        Statement cols;
        rc = conn.Prepare("SELECT name FROM pragma_index_info(?1) ORDER BY seqno", &cols);
        if (rc != SQLITE_OK) return SqliteFailure(rc, conn, kSource);
        cols.BindText(1, info.sqlite_name);
        while (sqlite3_step(cols.get()) == SQLITE_ROW) {
            info.columns.push_back(ColumnText(cols.get(), 0));
        }
    }
    return kOk;
}

HRESULT EnsureCatalog(Connection& conn) {
    if (CatalogExists(conn, kQueryCatalog) && CatalogExists(conn, kFieldCatalog)) return kOk;
    const int rc = conn.Exec(
        "CREATE TABLE IF NOT EXISTS VtlQueryDefs ("
        "Name VARCHAR(64) COLLATE NOCASE PRIMARY KEY, SQL TEXT NOT NULL);"
        "CREATE TABLE IF NOT EXISTS VtlFields ("
        "TableName VARCHAR(64) COLLATE NOCASE, FieldName VARCHAR(64) COLLATE NOCASE, "
        "AllowZeroLength SMALLINT NOT NULL, PRIMARY KEY (TableName, FieldName));");
    return rc == SQLITE_OK ? kOk : SqliteFailure(rc, conn, kSource);
}

HRESULT LoadQueryDef(Connection& conn, const std::string& name, std::string* stored_name,
                     std::string* sql) {
    if (!CatalogExists(conn, kQueryCatalog)) {
        return Fail(kObjectNotFound, kSource,
                    "The database engine could not find the object '" + name + "'.");
    }
    Statement stmt;
    int rc = conn.Prepare("SELECT Name, SQL FROM VtlQueryDefs WHERE Name = ?1", &stmt);
    if (rc != SQLITE_OK) return SqliteFailure(rc, conn, kSource);
    stmt.BindText(1, Cp1252ToUtf8(name));
    if (HRESULT hr = Step(conn, stmt, &rc); hr != kOk) return hr;
    if (rc != SQLITE_ROW) {
        return Fail(kObjectNotFound, kSource,
                    "The database engine could not find the object '" + name + "'.");
    }
    *stored_name = ColumnText(stmt.get(), 0);
    *sql = ColumnText(stmt.get(), 1);
    return kOk;
}

HRESULT SaveQueryDef(Connection& conn, const std::string& name, const std::string& sql) {
    if (HRESULT hr = EnsureCatalog(conn); hr != kOk) return hr;
    Statement stmt;
    int rc = conn.Prepare(
        "INSERT INTO VtlQueryDefs (Name, SQL) VALUES (?1, ?2) "
        "ON CONFLICT (Name) DO UPDATE SET SQL = excluded.SQL",
        &stmt);
    if (rc != SQLITE_OK) return SqliteFailure(rc, conn, kSource);
    stmt.BindText(1, Cp1252ToUtf8(name));
    stmt.BindText(2, Cp1252ToUtf8(sql));
    return Step(conn, stmt, &rc);
}

HRESULT LoadAllowZeroLength(Connection& conn, const std::string& table, const std::string& field,
                            bool* allow) {
    *allow = false;
    if (!CatalogExists(conn, kFieldCatalog)) return kOk;
    Statement stmt;
    int rc = conn.Prepare(
        "SELECT AllowZeroLength FROM VtlFields WHERE TableName = ?1 AND FieldName = ?2", &stmt);
    if (rc != SQLITE_OK) return SqliteFailure(rc, conn, kSource);
    stmt.BindText(1, Cp1252ToUtf8(table));
    stmt.BindText(2, Cp1252ToUtf8(field));
    if (HRESULT hr = Step(conn, stmt, &rc); hr != kOk) return hr;
    if (rc == SQLITE_ROW) *allow = sqlite3_column_int(stmt.get(), 0) != 0;
    return kOk;
}

HRESULT SaveAllowZeroLength(Connection& conn, const std::string& table, const std::string& field,
                            bool allow) {
    if (HRESULT hr = EnsureCatalog(conn); hr != kOk) return hr;
    Statement stmt;
    int rc = conn.Prepare(
        "INSERT INTO VtlFields (TableName, FieldName, AllowZeroLength) VALUES (?1, ?2, ?3) "
        "ON CONFLICT (TableName, FieldName) DO UPDATE SET AllowZeroLength = excluded.AllowZeroLength",
        &stmt);
    if (rc != SQLITE_OK) return SqliteFailure(rc, conn, kSource);
    stmt.BindText(1, Cp1252ToUtf8(table));
    stmt.BindText(2, Cp1252ToUtf8(field));
    stmt.BindInt(3, allow ? 1 : 0);
    return Step(conn, stmt, &rc);
}

}  // namespace platform::dao
