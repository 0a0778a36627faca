#include "dblib/oracle_database.h"

#include <vector>

#include "dblib/database_version.h"
#include "dblib/host_log.h"
#include "dblib/jet_database.h"
#include "dblib/merge_id_entry.h"
#include "dblib/oracle_library.h"
#include "dblib/oracle_rows.h"
#include "dblib/oracle_settings.h"

namespace dblib {

using namespace oracle_detail;

// ---- construction, open, close -------------------------------------------------------------

VTLOracleDatabase::VTLOracleDatabase(uint32_t version, bool read_only)
    : VTLDatabase(version, read_only) {
    AddOracleDatabaseObject();
    for (int t = 0; t < kIDTableCount; ++t) id_cursors_[static_cast<size_t>(t)].table = t;
}

VTLOracleDatabase::~VTLOracleDatabase() {
    for (OracleIDCursor& cursor : id_cursors_) CloseCursor(cursor.cda, &cursor.open);
    CloseCursor(access_log_.cda, &access_log_.open);
    if (logged_on_) {
        CloseCursor(logon_cda_, &logon_cursor_open_);
        Oci().ologof(lda_);
        logged_on_ = false;
    }
    ForgetOracleMessageLogin(lda_);
    RemoveOracleDatabaseObject();
}

void VTLOracleDatabase::CloseCursor(unsigned char* cda, bool* open) {
    if (*open && Oci().oclose != nullptr) Oci().oclose(cda);
    *open = false;
}

bool VTLOracleDatabase::Open(std::string_view directory, std::string_view base_name) {
    if (!VTLDatabase::Open(directory, base_name)) return false;
    bool good = LoadOracleLibrary();
    if (good && logged_on_) return true;
    if (good) good = LogOn();
    if (good) good = PrepareSchema();
    if (good) {
        for (int t = 0; t < kIDTableCount; ++t) OpenIDCursor(t);
        OpenAccessLogCursor();
        return true;
    }
    // Nothing of a half-opened database replaces the main file.
    SetDiscardChanges(true);
    SetReadOnly();
    return false;
}

bool VTLOracleDatabase::LogOn() {
    const std::string settings_file = OracleSettingsFile();
    const OracleCalls& c = Oci();
    c.opinit(1);
    std::memset(lda_, 0, sizeof lda_);
    std::memset(hda_, 0, sizeof hda_);
    SetOracleMessageLogin(lda_);

    OracleAccount account;
    ReadOracleAccount(settings_file, &account);
    const int rc = c.olog(lda_, hda_, Text(account.user), -1, Text(account.password), -1,
                          Text(account.server), -1, kBlockingLogon);
    if (rc != 0) LogOracleError(lda_, kSource, __LINE__);
    std::string line = "Logon to Oracle ";
    if (!account.server.empty()) line += account.server + " ";
    line += "as user " + account.user + (rc == 0 ? ": success" : ": fail");
    WriteLog(line);
    if (rc != 0) {
        // What the refused logon took in the library is let go; its message was logged above.
        c.ologof(lda_);
        return false;
    }
    logged_on_ = true;

    if (c.oopen(logon_cda_, lda_, nullptr, -1, -1, nullptr, -1) != 0) {
        LogOracleError(logon_cda_, kSource, __LINE__);
        return false;
    }
    logon_cursor_open_ = true;
    if (c.ocon(lda_) != 0) LogOracleError(lda_, kSource, __LINE__);
    return true;
}

void VTLOracleDatabase::OpenIDCursor(int table) {
    OracleIDCursor& cursor = id_cursors_[static_cast<size_t>(table)];
    if (Oci().oopen(cursor.cda, lda_, nullptr, -1, -1, nullptr, -1) != 0) {
        LogOracleError(cursor.cda, kSource, __LINE__);
        return;
    }
    cursor.open = true;
    cursor.read_only = IsReadOnly();
    cursor.table = table;
    // The highest ID, not the number of rows: a table with a gap (1, 2, 4) would otherwise have
    // its next row numbered as one it already holds.
    cursor.row_count = CountTableRows(cursor.cda, SchemaOfIDTable(table).name, "ID");
    cursor.walking = cursor.row_count != 0;
    cursor.current_id = 0;
}

void VTLOracleDatabase::OpenAccessLogCursor() {
    OracleAccessLogCursor& cursor = access_log_;
    if (Oci().oopen(cursor.cda, lda_, nullptr, -1, -1, nullptr, -1) != 0) {
        LogOracleError(cursor.cda, kSource, __LINE__);
        return;
    }
    cursor.open = true;
    cursor.sub_version = FileSubVersion();
    cursor.read_only = IsReadOnly();
    cursor.row_count = CountTableRows(cursor.cda, OracleSchemaTable(kOracleAccessLog)->name);
}

bool VTLOracleDatabase::Parse(unsigned char* cda, const std::string& sql, bool deferred, int line) {
    if (Oci().oparse(cda, Text(sql), -1, deferred ? 1 : 0, oci::kLanguageVersion7) == 0) return true;
    LogOracleError(cda, kSource, line);
    WriteLog(sql);
    return false;
}

// ---- identity tables -----------------------------------------------------------------------

void VTLOracleDatabase::SetIDRow(OracleIDCursor& cursor, std::span<const uint8_t> entry) const {
    const uint8_t* p = entry.data();
    cursor.address = cursor.mac_vendor = cursor.mac_adapter = 0;
    cursor.ipx_network = cursor.last_user = 0;
    cursor.source = 0;
    if (cursor.table == kUserTable) {
        // A user name is cut to its column's 16 characters.
        CopyText(p, kUserNameSize, cursor.name, kUserNameSize + 1);
        std::memset(cursor.name + kUserNameSize, 0, sizeof cursor.name - kUserNameSize);
        return;
    }
    CopyText(p, kNameSize, cursor.name, sizeof cursor.name);
    cursor.address = GetU32(p + kAddressOffset);
    if (cursor.table == kMachineTable) {
        const uint8_t* mac = p + kMacOffset;
        // The MAC address in wire order, as two 24-bit numbers.
        cursor.mac_vendor = uint32_t{mac[0]} << 16 | uint32_t{mac[1]} << 8 | mac[2];
        cursor.mac_adapter = uint32_t{mac[3]} << 16 | uint32_t{mac[4]} << 8 | mac[5];
        cursor.ipx_network = GetU32(p + kIpxOffset);
        cursor.last_user = GetU32(p + kLastUserOffset);
        // The entry's source byte, sign-extended into its column.
        cursor.source = static_cast<int8_t>(p[kSourceOffset]);
    }
}

void VTLOracleDatabase::CopyIDRow(const OracleIDCursor& cursor, std::span<uint8_t> entry) const {
    uint8_t* p = entry.data();
    std::memset(p, 0, IDEntrySize(cursor.table));
    if (cursor.table == kUserTable) {
        std::memcpy(p, cursor.name, strnlen(cursor.name, kUserNameSize));
        return;
    }
    // The name was fetched zero-terminated into 40 bytes.
    std::memcpy(p, cursor.name, strnlen(cursor.name, kNameSize - 1));
    PutU32(p + kAddressOffset, cursor.address);
    if (cursor.table == kMachineTable) {
        uint8_t* mac = p + kMacOffset;
        mac[0] = static_cast<uint8_t>(cursor.mac_vendor >> 16);
        mac[1] = static_cast<uint8_t>(cursor.mac_vendor >> 8);
        mac[2] = static_cast<uint8_t>(cursor.mac_vendor);
        mac[3] = static_cast<uint8_t>(cursor.mac_adapter >> 16);
        mac[4] = static_cast<uint8_t>(cursor.mac_adapter >> 8);
        mac[5] = static_cast<uint8_t>(cursor.mac_adapter);
        PutU32(p + kIpxOffset, cursor.ipx_network);
        PutU32(p + kLastUserOffset, cursor.last_user);
        PutU32(p + kSourceOffset, static_cast<uint32_t>(cursor.source) & 0xFFu);
    }
}

bool VTLOracleDatabase::PrepareIDSelect(OracleIDCursor& cursor, bool walking) {
    const OracleCalls& c = Oci();
    const char* table = SchemaOfIDTable(cursor.table).name;
    // In ID order: the server keeps rows in no fixed order, and a walk ends at the first row out
    // of order.
    const std::string sql = walking ? std::string("select * from ") + table + " order by ID"
                                    : std::string("select * from ") + table + " where ID = :1";
    cursor.prepared = OracleStatement::kOther;
    if (!Parse(cursor.cda, sql, false, __LINE__)) return false;
    const auto number = [&](int position, void* value, int type) {
        return c.odefin(cursor.cda, position, static_cast<unsigned char*>(value), 4, type, -1,
                        nullptr, nullptr, -1, -1, nullptr, nullptr) == 0;
    };
    bool ok = walking || c.obndrn(cursor.cda, 1, Bytes(&cursor.wanted_id), sizeof cursor.wanted_id,
                                  oci::kTypeUnsigned, -1, nullptr, nullptr, -1, -1) == 0;
    ok = ok && number(1, &cursor.current_id, oci::kTypeUnsigned);
    ok = ok && c.odefin(cursor.cda, 2, Bytes(cursor.name), sizeof cursor.name, oci::kTypeString,
                        -1, nullptr, nullptr, -1, -1, nullptr, nullptr) == 0;
    if (cursor.table != kUserTable) ok = ok && number(3, &cursor.address, oci::kTypeUnsigned);
    if (cursor.table == kMachineTable) {
        ok = ok && number(4, &cursor.mac_vendor, oci::kTypeUnsigned) &&
             number(5, &cursor.mac_adapter, oci::kTypeUnsigned) &&
             number(6, &cursor.ipx_network, oci::kTypeUnsigned) &&
             number(7, &cursor.last_user, oci::kTypeUnsigned) &&
             // Signed: the column holds the source byte sign-extended.
             number(8, &cursor.source, oci::kTypeInteger);
    }
    if (!ok) {
        LogOracleError(cursor.cda, kSource, __LINE__);
        return false;
    }
    cursor.prepared = walking ? OracleStatement::kWalkingSelect : OracleStatement::kKeyedSelect;
    return true;
}

bool VTLOracleDatabase::FetchIDRow(OracleIDCursor& cursor) {
    cursor.current_id = 0;
    const int rc = Oci().ofetch(cursor.cda);
    const auto code = static_cast<uint16_t>(rc);
    if (!FetchGood(code) && !FetchEnded(code)) {
        LogOracleError(cursor.cda, kSource, __LINE__);
        return false;
    }
    if (FetchEnded(code)) cursor.current_id = 0;
    return cursor.current_id == cursor.wanted_id;
}

bool VTLOracleDatabase::ReadIDRow(int table, uint32_t id, std::span<uint8_t> entry) {
    if (!ValidIDTable(table)) return false;
    OracleIDCursor& cursor = id_cursors_[static_cast<size_t>(table)];
    // Ids count from 1: 0 names no row.
    if (!cursor.open || id == 0 || id > cursor.row_count) return false;
    if (id != cursor.current_id) {
        if (cursor.walking && id != 1 && id != cursor.current_id + 1) {
            cursor.walking = false;
            cursor.prepared = OracleStatement::kNone;
        }
        const bool select_prepared = cursor.prepared == OracleStatement::kKeyedSelect ||
                                     cursor.prepared == OracleStatement::kWalkingSelect;
        if (!select_prepared && !PrepareIDSelect(cursor, cursor.walking)) return false;
        cursor.wanted_id = id;
        const bool keyed = cursor.prepared == OracleStatement::kKeyedSelect;
        if (keyed || id == 1) {
            const auto rc = static_cast<uint16_t>(Oci().oexec(cursor.cda));
            if (!FetchGood(rc) && !FetchEnded(rc)) {
                LogOracleError(cursor.cda, kSource, __LINE__);
                return false;
            }
        }
        if (!FetchIDRow(cursor)) return false;
    }
    if (!entry.empty()) {
        if (entry.size() < IDEntrySize(table)) return false;
        CopyIDRow(cursor, entry);
    }
    return true;
}

bool VTLOracleDatabase::WriteIDRow(int table, uint32_t id, std::span<const uint8_t> entry) {
    if (!ValidIDTable(table)) return false;
    OracleIDCursor& cursor = id_cursors_[static_cast<size_t>(table)];
    if (cursor.read_only || IsReadOnly()) return false;
    if (!cursor.open || id == 0 || entry.size() < IDEntrySize(table)) return false;
    SetIDRow(cursor, entry);
    cursor.walking = false;
    cursor.prepared = OracleStatement::kWrite;
    cursor.current_id = id;

    // An ID inside the numbering is updated; one the table lacks (past the numbering, or a row
    // another program removed) is inserted.
    bool touched = false;
    bool ok = id > cursor.row_count || RunIDWrite(cursor, true, &touched);
    if (ok && !touched) ok = RunIDWrite(cursor, false, &touched);
    // The row written becomes the current one, so that reading it back needs no fetch; a row that
    // was not written is not kept as if it were.
    if (!ok) {
        cursor.current_id = 0;
        return false;
    }
    if (id > cursor.row_count) cursor.row_count = id;
    return true;
}

bool VTLOracleDatabase::RunIDWrite(OracleIDCursor& cursor, bool update, bool* touched) {
    const OracleCalls& c = Oci();
    const OracleTable& schema = SchemaOfIDTable(cursor.table);
    const size_t columns = schema.expected;
    std::string sql;
    if (update) {
        sql = std::string("update ") + schema.name + " set ";
        for (size_t i = 1; i < columns; ++i) {
            if (i > 1) sql += ", ";
            sql += ColumnName(schema.definitions[i]) + " = :" + std::to_string(i + 1);
        }
        sql += " where ID = :1";
    } else {
        std::string names, values;
        for (size_t i = 0; i < columns; ++i) {
            if (i > 0) {
                names += ", ";
                values += ", ";
            }
            names += ColumnName(schema.definitions[i]);
            values += ":" + std::to_string(i + 1);
        }
        sql = std::string("insert into ") + schema.name + " (" + names + ") values (" + values + ")";
    }
    *touched = false;
    if (!Parse(cursor.cda, sql, false, __LINE__)) return false;
    const auto number = [&](int position, void* value, int type) {
        return c.obndrn(cursor.cda, position, static_cast<unsigned char*>(value), 4, type, -1,
                        nullptr, nullptr, -1, -1) == 0;
    };
    bool bound = number(1, &cursor.current_id, oci::kTypeUnsigned) &&
                 c.obndrn(cursor.cda, 2, Bytes(cursor.name), sizeof cursor.name,
                          oci::kTypeString, -1, nullptr, nullptr, -1, -1) == 0;
    if (cursor.table != kUserTable) bound = bound && number(3, &cursor.address, oci::kTypeUnsigned);
    if (cursor.table == kMachineTable) {
        bound = bound && number(4, &cursor.mac_vendor, oci::kTypeUnsigned) &&
                number(5, &cursor.mac_adapter, oci::kTypeUnsigned) &&
                number(6, &cursor.ipx_network, oci::kTypeUnsigned) &&
                number(7, &cursor.last_user, oci::kTypeUnsigned) &&
                number(8, &cursor.source, oci::kTypeInteger);
    }
    if (!bound || c.oexec(cursor.cda) != 0) {
        LogOracleError(cursor.cda, kSource, __LINE__);
        return false;
    }
    *touched = OracleRowsProcessed(cursor.cda) != 0;
    return true;
}

bool VTLOracleDatabase::ClearIDTable(int table) {
    if (!ValidIDTable(table)) return false;
    OracleIDCursor& cursor = id_cursors_[static_cast<size_t>(table)];
    if (cursor.read_only || IsReadOnly() || !cursor.open) return false;
    cursor.prepared = OracleStatement::kOther;
    cursor.current_id = 0;
    const std::string sql = std::string("TRUNCATE TABLE ") + SchemaOfIDTable(table).name;
    if (!Parse(cursor.cda, sql, false, __LINE__)) return false;
    cursor.row_count = 0;
    return true;
}

bool VTLOracleDatabase::ReadIDEntry(int table, uint32_t id, std::span<uint8_t> buffer) {
    if (!ValidIDTable(table) || buffer.size() < IDEntrySize(table)) return false;
    return ReadIDRow(table, id, buffer);
}

bool VTLOracleDatabase::WriteIDEntry(int table, uint32_t id, std::span<const uint8_t> entry) {
    return WriteIDRow(table, id, entry);
}

bool VTLOracleDatabase::MergeIDEntry(int table, uint32_t other_id, std::span<const uint8_t> entry) {
    if (!ValidIDTable(table) || entry.size() < IDEntrySize(table)) return false;
    const OracleIDCursor& cursor = id_cursors_[static_cast<size_t>(table)];
    if (!cursor.open) return false;
    MergeIDEntrySteps steps;
    steps.highest_id = cursor.row_count;
    steps.read = [&](uint32_t id, std::span<uint8_t> out) {
        if (ReadIDRow(table, id, out)) return true;
        WriteLog("Internal error - ID not found");
        return false;
    };
    steps.write = [&](uint32_t id, std::span<const uint8_t> in) { return WriteIDRow(table, id, in); };
    steps.complete_machine = CompleteJetMachineEntry;
    return Succeeded(MergeIDEntryByRule(table, other_id, entry, steps));
}

uint32_t VTLOracleDatabase::AddIDEntry(int table, std::span<const uint8_t> entry) {
    if (!ValidIDTable(table)) return 0;
    const uint32_t id = id_cursors_[static_cast<size_t>(table)].row_count + 1;
    return WriteIDRow(table, id, entry) ? id : 0;
}

std::string VTLOracleDatabase::GetIDTableName(int table) {
    if (!ValidIDTable(table)) return "ERROR";
    return SchemaOfIDTable(table).name;
}

uint32_t VTLOracleDatabase::GetIDTableCount(int table) {
    if (!ValidIDTable(table)) return 0;
    return id_cursors_[static_cast<size_t>(table)].row_count;
}

}  // namespace dblib
