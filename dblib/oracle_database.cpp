#include "dblib/oracle_database.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>
#include <vector>

#include "dblib/database_version.h"
#include "dblib/endpoint_rewrite.h"
#include "dblib/host_log.h"
#include "dblib/identity_entries.h"
#include "dblib/jet_database.h"
#include "dblib/merge_id_entry.h"
#include "dblib/oracle_library.h"
#include "dblib/oracle_schema.h"
#include "dblib/oracle_settings.h"

namespace dblib {
namespace {

namespace oci = platform::oci;

constexpr char kSource[] = "dbver5";
constexpr int kBlockingLogon = 0;
constexpr int kColumnTextSize = 65;  // up to 64 characters and the zero

constexpr size_t kNameSize = 40;
constexpr size_t kUserNameSize = 16;
constexpr size_t kAddressOffset = 40;
constexpr size_t kMacOffset = 44;
constexpr size_t kIpxOffset = 50;
constexpr size_t kLastUserOffset = 54;
constexpr size_t kSourceOffset = 58;

const unsigned char* Text(const std::string& s) {
    return reinterpret_cast<const unsigned char*>(s.c_str());
}

template <typename T>
unsigned char* Bytes(T* p) {
    return reinterpret_cast<unsigned char*>(p);
}

uint32_t GetU32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

void PutU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// A text field of an entry or record, up to its first zero or `size` bytes, into a buffer of
// `room` bytes with its terminating zero.
void CopyText(const void* from, size_t size, char* to, size_t room) {
    const auto* text = static_cast<const char*>(from);
    const size_t n = std::min(strnlen(text, size), room - 1);
    std::memcpy(to, text, n);
    std::memset(to + n, 0, room - n);
}

// The column name of a definition: its first word.
std::string ColumnName(const char* definition) {
    const std::string_view d(definition);
    return std::string(d.substr(0, d.find(' ')));
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The definitions first..last of a table joined by `separator`, each in the server's dialect.
std::string JoinDefinitions(const OracleTable& table, size_t first, size_t last,
                            const std::string& separator) {
    std::string out;
    for (size_t i = first; i <= last && i < table.definitions.size(); ++i) {
        if (i > first) out += separator;
        out += PostgresColumnDefinition(table.definitions[i]);
    }
    return out;
}

const OracleTable& SchemaOfIDTable(int table) {
    return *OracleSchemaTable(OracleSchemaOfIDTable(table));
}

bool ValidIDTable(int table) { return table >= 0 && table < kIDTableCount; }

// The EndpointID as its three columns, and back.
void SplitEndpoint(uint32_t id, uint32_t* user, uint32_t* machine, uint32_t* remote) {
    if (id & 0x80000000u) {
        *user = 0;
        *machine = 0;
        *remote = id & 0x7FFFFFFFu;
    } else {
        *user = (id >> 16) & 0x7FFFu;
        *machine = id & 0xFFFFu;
        *remote = 0;
    }
}

uint32_t JoinEndpoint(uint32_t user, uint32_t machine, uint32_t remote) {
    if (remote != 0) return 0x80000000u | remote;
    return ((user & 0x7FFFu) << 16) | (machine & 0xFFFFu);
}

bool FetchEnded(uint16_t code) { return code == oci::kNoMoreData; }
bool FetchGood(uint16_t code) { return code == 0 || code == oci::kNullFetched; }

}  // namespace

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
    const OracleCalls& c = Oci();
    const bool exists = id <= cursor.row_count;
    SetIDRow(cursor, entry);
    cursor.walking = false;
    cursor.prepared = OracleStatement::kWrite;
    cursor.current_id = id;

    const OracleTable& schema = SchemaOfIDTable(table);
    const size_t columns = schema.expected;
    std::string sql;
    if (exists) {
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
    bool ok = Parse(cursor.cda, sql, false, __LINE__);
    if (ok) {
        const auto number = [&](int position, void* value, int type) {
            return c.obndrn(cursor.cda, position, static_cast<unsigned char*>(value), 4, type, -1,
                            nullptr, nullptr, -1, -1) == 0;
        };
        bool bound = number(1, &cursor.current_id, oci::kTypeUnsigned) &&
                     c.obndrn(cursor.cda, 2, Bytes(cursor.name), sizeof cursor.name,
                              oci::kTypeString, -1, nullptr, nullptr, -1, -1) == 0;
        if (table != kUserTable) bound = bound && number(3, &cursor.address, oci::kTypeUnsigned);
        if (table == kMachineTable) {
            bound = bound && number(4, &cursor.mac_vendor, oci::kTypeUnsigned) &&
                    number(5, &cursor.mac_adapter, oci::kTypeUnsigned) &&
                    number(6, &cursor.ipx_network, oci::kTypeUnsigned) &&
                    number(7, &cursor.last_user, oci::kTypeUnsigned) &&
                    number(8, &cursor.source, oci::kTypeInteger);
        }
        ok = bound && c.oexec(cursor.cda) == 0;
        if (!ok) LogOracleError(cursor.cda, kSource, __LINE__);
    }
    // The row written becomes the current one, so that reading it back needs no fetch; a row that
    // was not written is not kept as if it were.
    if (!ok) {
        cursor.current_id = 0;
        return false;
    }
    if (id > cursor.row_count) cursor.row_count = id;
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

// ---- access log ----------------------------------------------------------------------------

bool VTLOracleDatabase::ClearAccessLog() {
    OracleAccessLogCursor& cursor = access_log_;
    if (cursor.read_only || IsReadOnly() || !cursor.open) return false;
    cursor.prepared = OracleStatement::kOther;
    const std::string sql =
        std::string("TRUNCATE TABLE ") + OracleSchemaTable(kOracleAccessLog)->name;
    return Parse(cursor.cda, sql, false, __LINE__);
}

bool VTLOracleDatabase::StartAccessLogRead() {
    OracleAccessLogCursor& cursor = access_log_;
    const OracleCalls& c = Oci();
    cursor.read_started = true;
    cursor.rows_fetched = 0;
    cursor.prepared = OracleStatement::kOther;
    const std::string sql = std::string("select * from ") +
                            OracleSchemaTable(kOracleAccessLog)->name + " ORDER BY Time";
    if (!Parse(cursor.cda, sql, false, __LINE__)) return false;
    const auto number = [&](int position, void* value, int type) {
        return c.odefin(cursor.cda, position, static_cast<unsigned char*>(value), 4, type, -1,
                        nullptr, nullptr, -1, -1, nullptr, nullptr) == 0;
    };
    const auto text = [&](int position, char* buffer) {
        return c.odefin(cursor.cda, position, Bytes(buffer), 255, oci::kTypeString, -1, nullptr,
                        nullptr, -1, -1, nullptr, nullptr) == 0;
    };
    bool ok = number(1, &cursor.time, oci::kTypeUnsigned) &&
              number(2, &cursor.src_user, oci::kTypeUnsigned) &&
              number(3, &cursor.src_machine, oci::kTypeUnsigned) &&
              number(4, &cursor.src_remote, oci::kTypeUnsigned) &&
              number(5, &cursor.dest_user, oci::kTypeUnsigned) &&
              number(6, &cursor.dest_machine, oci::kTypeUnsigned) &&
              number(7, &cursor.dest_remote, oci::kTypeUnsigned) && text(8, cursor.url) &&
              number(9, &cursor.volume, oci::kTypeInteger) &&
              number(10, &cursor.duration, oci::kTypeInteger);
    if (cursor.sub_version == kCurrentSubVersion) {
        ok = ok && number(11, &cursor.type, oci::kTypeUnsigned) &&
             number(12, &cursor.subtype, oci::kTypeUnsigned);
        if (cursor.subject_flag) ok = ok && text(13, cursor.subject);
    }
    if (!ok || c.oexec(cursor.cda) != 0) {
        LogOracleError(cursor.cda, kSource, __LINE__);
        return false;
    }
    cursor.prepared = OracleStatement::kWalkingSelect;
    cursor.last_fetch = static_cast<uint16_t>(c.ofetch(cursor.cda));
    ++cursor.rows_fetched;
    if (!FetchGood(cursor.last_fetch) && !FetchEnded(cursor.last_fetch)) {
        LogOracleError(cursor.cda, kSource, __LINE__);
    }
    return true;
}

bool VTLOracleDatabase::ReadAccessLog(records::AccessLogRecord* record) {
    OracleAccessLogCursor& cursor = access_log_;
    if (!cursor.open) return false;
    if (!cursor.read_started) StartAccessLogRead();
    if (cursor.prepared != OracleStatement::kWalkingSelect || !FetchGood(cursor.last_fetch)) {
        return false;
    }
    *record = records::AccessLogRecord{};
    record->volume = cursor.volume;
    record->duration = cursor.duration;
    record->time = cursor.time;
    record->source = JoinEndpoint(cursor.src_user, cursor.src_machine, cursor.src_remote);
    record->destination = JoinEndpoint(cursor.dest_user, cursor.dest_machine, cursor.dest_remote);
    if (cursor.sub_version == kCurrentSubVersion) {
        record->type = static_cast<uint16_t>(cursor.type);
        record->subtype = static_cast<uint16_t>(cursor.subtype);
        if (cursor.subject_flag) CopyText(cursor.subject, 255, record->subject, sizeof record->subject);
    }
    CopyText(cursor.url, 255, record->url, sizeof record->url);

    cursor.last_fetch = static_cast<uint16_t>(Oci().ofetch(cursor.cda));
    ++cursor.rows_fetched;
    if (!FetchGood(cursor.last_fetch) && !FetchEnded(cursor.last_fetch)) {
        LogOracleError(cursor.cda, kSource, __LINE__);
    }
    return true;
}

bool VTLOracleDatabase::PrepareAccessLogInsert() {
    OracleAccessLogCursor& cursor = access_log_;
    const OracleCalls& c = Oci();
    const bool full = cursor.sub_version == kCurrentSubVersion;
    const int values = !full ? 10 : cursor.subject_flag ? 13 : 12;
    std::string sql = std::string("insert into ") + OracleSchemaTable(kOracleAccessLog)->name +
                      " values (";
    for (int i = 1; i <= values; ++i) sql += (i > 1 ? ", :" : ":") + std::to_string(i);
    sql += ")";
    cursor.lengths.fill(0);
    cursor.return_codes.fill(0);
    cursor.indicators.fill(0);
    cursor.prepared = OracleStatement::kOther;
    if (!Parse(cursor.cda, sql, false, __LINE__)) return false;

    struct Value {
        void* buffer;
        int type;
    };
    const Value bound[13] = {
        {&cursor.time, oci::kTypeUnsigned},        {&cursor.src_user, oci::kTypeUnsigned},
        {&cursor.src_machine, oci::kTypeUnsigned}, {&cursor.src_remote, oci::kTypeUnsigned},
        {&cursor.dest_user, oci::kTypeUnsigned},   {&cursor.dest_machine, oci::kTypeUnsigned},
        {&cursor.dest_remote, oci::kTypeUnsigned}, {cursor.url, oci::kTypeString},
        {&cursor.volume, oci::kTypeInteger},       {&cursor.duration, oci::kTypeInteger},
        {&cursor.type, oci::kTypeUnsigned},        {&cursor.subtype, oci::kTypeUnsigned},
        {cursor.subject, oci::kTypeString}};
    for (int i = 0; i < values; ++i) {
        const auto at = static_cast<size_t>(i);
        const bool text = bound[i].type == oci::kTypeString;
        cursor.lengths[at] = text ? 255 : 4;
        const std::string name = ":" + std::to_string(i + 1);
        if (c.obndra(cursor.cda, Text(name), -1, static_cast<unsigned char*>(bound[i].buffer),
                     cursor.lengths[at], bound[i].type, -1, &cursor.indicators[at],
                     &cursor.lengths[at], &cursor.return_codes[at], 0, nullptr, nullptr, -1,
                     -1) != 0) {
            LogOracleError(cursor.cda, kSource, __LINE__);
            return false;
        }
    }
    cursor.prepared = OracleStatement::kWrite;
    return true;
}

bool VTLOracleDatabase::InsertAccessLogRow(const records::AccessLogRecord& record) {
    OracleAccessLogCursor& cursor = access_log_;
    if (cursor.read_only || IsReadOnly() || !cursor.open) return false;
    if (cursor.prepared != OracleStatement::kWrite && !PrepareAccessLogInsert()) return false;
    cursor.time = record.time;
    SplitEndpoint(record.source, &cursor.src_user, &cursor.src_machine, &cursor.src_remote);
    SplitEndpoint(record.destination, &cursor.dest_user, &cursor.dest_machine, &cursor.dest_remote);
    CopyText(record.url, sizeof record.url, cursor.url, sizeof cursor.url);
    cursor.volume = record.volume;
    cursor.duration = record.duration;
    cursor.type = record.type;
    cursor.subtype = record.subtype;
    CopyText(record.subject, sizeof record.subject, cursor.subject, sizeof cursor.subject);
    if (Oci().oexec(cursor.cda) == 0) return true;
    LogOracleError(cursor.cda, kSource, __LINE__);
    return false;
}

bool VTLOracleDatabase::WriteAccessLog(const records::AccessLogRecord& record) {
    return InsertAccessLogRow(record);
}

bool VTLOracleDatabase::MergeAccessLog(const records::AccessLogRecord& record) {
    records::AccessLogRecord merged = record;
    merged.source = RewriteMergedEndpoint(record.source);
    merged.destination = RewriteMergedEndpoint(record.destination);
    return InsertAccessLogRow(merged);
}

std::string VTLOracleDatabase::GetAccessLogName() {
    return OracleSchemaTable(kOracleAccessLog)->name;
}

uint32_t VTLOracleDatabase::GetProgressRange() { return access_log_.row_count; }
uint32_t VTLOracleDatabase::GetProgressPos() { return access_log_.rows_fetched; }

bool VTLOracleDatabase::EnableSubject() {
    if (HasSubject()) return true;
    if (IsReadOnly() || !logon_cursor_open_) return false;
    // Subject is the thirteenth column: a table this open made has ten, and Subject added as the
    // eleventh would make the next open take the schema for another and drop every table.
    const size_t first = std::clamp<size_t>(access_log_columns_, 10, 12);
    if (!AddTableColumns(kOracleAccessLog, first, 12)) return false;
    access_log_columns_ = 13;
    SetHasSubject(true);
    access_log_.subject_flag = true;
    // An insert prepared before has twelve values: the next write prepares it again with the
    // thirteenth, so that no row written from now on loses its Subject.
    if (access_log_.prepared == OracleStatement::kWrite) access_log_.prepared = OracleStatement::kNone;
    return true;
}

bool VTLOracleDatabase::CopyTo(std::string_view, std::string_view) { return true; }

}  // namespace dblib
