// The Oracle database's schema: row counts, the check of each table's columns, and the tables
// created or extended at the open.
#include "dblib/oracle_database.h"

#include <array>
#include <utility>
#include <vector>

#include "dblib/host_log.h"
#include "dblib/oracle_library.h"
#include "dblib/oracle_rows.h"

namespace dblib {

using namespace oracle_detail;

// ---- schema --------------------------------------------------------------------------------

uint32_t VTLOracleDatabase::CountTableRows(unsigned char* cda, const char* table,
                                           const char* highest_of) {
    const OracleCalls& c = Oci();
    const std::string sql = highest_of != nullptr
                                ? "select coalesce(max(" + std::string(highest_of) + "), 0) from " + table
                                : "select count(*) from " + std::string(table);
    if (!Parse(cda, sql, true, __LINE__)) return 0;
    uint32_t count = 0;
    if (c.odefin(cda, 1, Bytes(&count), sizeof count, oci::kTypeUnsigned, -1, nullptr, nullptr, -1,
                 -1, nullptr, nullptr) != 0) {
        LogOracleError(cda, kSource, __LINE__);
        return 0;
    }
    if (c.oexec(cda) != 0) {
        LogOracleError(cda, kSource, __LINE__);
        return 0;
    }
    int rc = 0;
    while ((rc = c.ofetch(cda)) == 0) {
    }
    if (!FetchEnded(static_cast<uint16_t>(rc))) {
        LogOracleError(cda, kSource, __LINE__);
        return 0;
    }
    return count;
}

int VTLOracleDatabase::CheckTableColumns(int schema, size_t* matched) {
    *matched = 0;
    const OracleTable* table = OracleSchemaTable(schema);
    if (table == nullptr) return 2;
    const OracleCalls& c = Oci();
    // The columns of the schema's own table, as the server stores its name (folded to lower
    // case), in column order.
    const std::string sql =
        "select column_name, data_type from information_schema.columns "
        "where table_schema = current_schema() and table_name = :1 order by ordinal_position";
    if (!Parse(logon_cda_, sql, true, __LINE__)) return 2;
    char name[kColumnTextSize] = {};
    const std::string stored_name = Lower(table->name);
    std::memcpy(name, stored_name.c_str(), std::min(stored_name.size(), sizeof name - 1));
    char column[kColumnTextSize] = {};
    char type[kColumnTextSize] = {};
    if (c.obndrn(logon_cda_, 1, Bytes(name), sizeof name, oci::kTypeString, -1, nullptr, nullptr,
                 -1, -1) != 0 ||
        c.odefin(logon_cda_, 1, Bytes(column), sizeof column, oci::kTypeString, -1, nullptr,
                 nullptr, -1, -1, nullptr, nullptr) != 0 ||
        c.odefin(logon_cda_, 2, Bytes(type), sizeof type, oci::kTypeString, -1, nullptr, nullptr,
                 -1, -1, nullptr, nullptr) != 0 ||
        c.oexec(logon_cda_) != 0) {
        LogOracleError(logon_cda_, kSource, __LINE__);
        return 2;
    }
    std::vector<std::pair<std::string, std::string>> columns;
    int rc = 0;
    while ((rc = c.ofetch(logon_cda_)) == 0) columns.emplace_back(column, type);
    if (!FetchEnded(static_cast<uint16_t>(rc))) {
        LogOracleError(logon_cda_, kSource, __LINE__);
        return 2;
    }
    const ColumnCheck check = CompareTableColumns(*table, columns);
    *matched = check.matched;
    return check.mismatch ? 1 : 0;
}

bool VTLOracleDatabase::AddTableColumns(int schema, size_t first, size_t last) {
    if (last < first) return true;
    const OracleTable* table = OracleSchemaTable(schema);
    if (table == nullptr || !logon_cursor_open_) return false;
    const std::string sql = std::string("ALTER TABLE ") + table->name + " ADD COLUMN " +
                            JoinDefinitions(*table, first, last, ", ADD COLUMN ");
    if (Parse(logon_cda_, sql, false, __LINE__)) return true;
    WriteLog("ORACLE add column failed");
    return false;
}

bool VTLOracleDatabase::PrepareSchema() {
    bool good = true;
    bool recreate = false;
    std::array<size_t, 4> matched{};
    for (int schema : {kOracleRemoteID, kOracleMachineID, kOracleUserID, kOracleAccessLog}) {
        if (!good || recreate) break;
        const int result = CheckTableColumns(schema, &matched[static_cast<size_t>(schema)]);
        if (result == 2) {
            WriteLog("ORACLE error");
            good = false;
        } else if (result == 1) {
            recreate = true;
        }
    }
    if (good && recreate) {
        WriteLog(
            "Incompatiable or missing database table format detected, recreate tables (old data "
            "are lost).");
    }

    const OracleCalls& c = Oci();
    // Drops and creates a table with its definitions 0..last, then its indexes.
    const auto create = [&](int schema, size_t last, std::initializer_list<const char*> indexes) {
        const OracleTable& table = *OracleSchemaTable(schema);
        const std::string drop = std::string("DROP TABLE ") + table.name;
        c.oparse(logon_cda_, Text(drop), -1, 0, oci::kLanguageVersion7);  // a missing table is no failure
        const std::string sql = std::string("CREATE TABLE ") + table.name + " (" +
                                JoinDefinitions(table, 0, last, ", ") + ")";
        if (!Parse(logon_cda_, sql, false, __LINE__)) {
            WriteLog("ORACLE create table fail");
            good = false;
            return;
        }
        for (const char* column : indexes) {
            const std::string index = std::string("create index ") + table.name + "_" + column +
                                      " on " + table.name + "(" + column + ")";
            if (!Parse(logon_cda_, index, false, __LINE__)) {
                good = false;
                return;
            }
        }
    };
    const auto needed = [&](int schema) {
        return good && (recreate || matched[static_cast<size_t>(schema)] == 0);
    };
    if (needed(kOracleRemoteID)) create(kOracleRemoteID, 2, {"Name", "Address"});
    if (needed(kOracleMachineID)) create(kOracleMachineID, 7, {"Name", "IP_Address", "IPX_Network"});
    if (needed(kOracleUserID)) create(kOracleUserID, 1, {"Name"});
    access_log_columns_ = matched[kOracleAccessLog];
    if (needed(kOracleAccessLog)) {
        // Type, Subtype and Subject come with later opens and EnableSubject.
        create(kOracleAccessLog, 9, {"Time"});
        SetHasSubject(false);
        access_log_columns_ = 10;
    }

    if (good && !recreate) {
        for (int schema = kOracleAccessLog; schema <= kOracleUserID && good; ++schema) {
            const size_t have = matched[static_cast<size_t>(schema)];
            size_t expected = OracleSchemaTable(schema)->expected;
            if (schema == kOracleAccessLog) {
                SetHasSubject(have == expected);
                // Only EnableSubject adds the Subject column.
                if (!HasSubject()) expected = 12;
            }
            if (have != 0 && have < expected) {
                good = AddTableColumns(schema, have, expected - 1);
                if (good && schema == kOracleAccessLog) access_log_columns_ = expected;
            }
        }
    }
    if (good) access_log_.subject_flag = HasSubject();
    return good;
}

}  // namespace dblib
