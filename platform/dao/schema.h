#pragma once
// What the layer reads from and writes to the file's schema: tables and their columns with DAO
// types, indexes (named "<table>.<index>" in SQLite, whose index names are file-wide), and the
// two catalog tables that keep what SQLite has no place for:
//   VtlQueryDefs (Name, SQL): the stored query definitions, in Jet's text;
//   VtlFields (TableName, FieldName, AllowZeroLength): field properties.

#include <string>
#include <vector>

#include "platform/dao/connection.h"

namespace platform::dao {

struct ColumnInfo {
    std::string name;  // code page 1252
    int type = 0;      // kDbInteger, kDbLong, kDbText, or 0
    int size = 0;
};

struct IndexInfo {
    std::string name;                  // the DAO name ("ID")
    std::string sqlite_name;           // UTF-8
    std::vector<std::string> columns;  // code page 1252, in key order
    bool unique = false;
};

constexpr char kQueryCatalog[] = "VtlQueryDefs";
constexpr char kFieldCatalog[] = "VtlFields";

// The stored spelling of a table (code page 1252), found without case; kItemNotFound otherwise.
HRESULT FindTable(Connection& conn, const std::string& name, std::string* stored);
HRESULT ReadColumns(Connection& conn, const std::string& table, std::vector<ColumnInfo>* out);
HRESULT ReadIndexes(Connection& conn, const std::string& table, std::vector<IndexInfo>* out);
std::string SqliteIndexName(const std::string& table, const std::string& index);

// Creates the catalog tables when missing (a file made by another program has none).
HRESULT EnsureCatalog(Connection& conn);
// kObjectNotFound when no query definition has the name.
HRESULT LoadQueryDef(Connection& conn, const std::string& name, std::string* stored_name,
                     std::string* sql);
HRESULT SaveQueryDef(Connection& conn, const std::string& name, const std::string& sql);
HRESULT LoadAllowZeroLength(Connection& conn, const std::string& table, const std::string& field,
                            bool* allow);
HRESULT SaveAllowZeroLength(Connection& conn, const std::string& table, const std::string& field,
                            bool allow);

}  // namespace platform::dao
