#pragma once
// VTLOracleDatabase: a database of major 5. Beside the main statistics file, which the base class
// handles, the access log and the three identity tables are the tables AccessLog, RemoteID,
// MachineID and UserID of a server schema, reached through the Oracle Call Interface library
// (oracle_library.h); here the server is PostgreSQL, behind the oci layer. The object logs on
// with the account of the settings file (oracle_settings.h), checks the schema and creates or
// extends its tables, and works on them through one cursor per identity table and one for the
// access log, each keeping the statement it last prepared.
//
// Every value, names included, is bound as a parameter, never placed into a statement's text.
// Auto-commit is on: every executed change is committed at once. Failures are logged through
// LogOracleError under the source name "dbver5" and answered with false (0 for a number).

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "dblib/vtl_database.h"
#include "include/records/access_log_record.h"
#include "platform/oci/oci.h"

namespace dblib {

// The kind of statement a cursor holds prepared.
enum class OracleStatement { kNone, kKeyedSelect, kWalkingSelect, kWrite, kOther };

// The cursor of one identity table and the fields of its current row.
struct OracleIDCursor {
    // The table's highest ID at open, raised by writes beyond it, 0 once emptied.
    uint32_t row_count = 0;
    // The ID of the row held in the fields (0: none).
    uint32_t current_id = 0;
    char name[40] = {};
    uint32_t address = 0;  // the site's address or the machine's IP address
    uint32_t mac_vendor = 0;
    uint32_t mac_adapter = 0;
    uint32_t ipx_network = 0;
    uint32_t last_user = 0;
    int32_t source = 0;
    unsigned char cda[platform::oci::kCursorAreaSize] = {};
    bool open = false;
    bool read_only = false;
    OracleStatement prepared = OracleStatement::kNone;
    int table = 0;
    uint32_t wanted_id = 0;  // bound to the keyed select
    bool walking = false;    // rows are being read in ID order by one select
};

// The cursor of the access log, with one row buffer for reading and writing.
struct OracleAccessLogCursor {
    uint32_t sub_version = 0;  // of the main file
    uint32_t row_count = 0;    // at open
    uint32_t rows_fetched = 0;
    uint32_t time = 0;
    uint32_t src_user = 0, src_machine = 0, src_remote = 0;
    uint32_t dest_user = 0, dest_machine = 0, dest_remote = 0;
    char url[256] = {};
    int32_t volume = 0;
    int32_t duration = 0;
    uint32_t type = 0;
    uint32_t subtype = 0;
    char subject[256] = {};
    unsigned char cda[platform::oci::kCursorAreaSize] = {};
    bool open = false;
    bool read_only = false;
    OracleStatement prepared = OracleStatement::kNone;
    bool read_started = false;  // the ordered select was run
    uint16_t last_fetch = 0;    // return code of the last fetch
    // Of the bound insert.
    std::array<uint16_t, 13> lengths{};
    std::array<uint16_t, 13> return_codes{};
    std::array<int16_t, 13> indicators{};
    bool subject_flag = false;  // mirrors HasSubject
};

class VTLOracleDatabase : public VTLDatabase {
public:
    VTLOracleDatabase(uint32_t version, bool read_only);
    // Closes the cursors, logs off, and releases the library when no other Oracle database
    // object remains; then the base class finishes the main file.
    ~VTLOracleDatabase() override;

    bool Open(std::string_view directory, std::string_view base_name) override;

    bool ClearIDTable(int table) override;
    bool ReadIDEntry(int table, uint32_t id, std::span<uint8_t> buffer) override;
    // Inserts the row when `id` is above the row count, else updates it.
    bool WriteIDEntry(int table, uint32_t id, std::span<const uint8_t> entry) override;
    bool MergeIDEntry(int table, uint32_t other_id, std::span<const uint8_t> entry) override;
    // Writes at row count + 1.
    uint32_t AddIDEntry(int table, std::span<const uint8_t> entry) override;
    std::string GetIDTableName(int table) override;
    uint32_t GetIDTableCount(int table) override;

    bool ClearAccessLog() override;
    // The rows in Time order.
    bool ReadAccessLog(records::AccessLogRecord* record) override;
    bool WriteAccessLog(const records::AccessLogRecord& record) override;
    bool MergeAccessLog(const records::AccessLogRecord& record) override;
    std::string GetAccessLogName() override;
    uint32_t GetProgressRange() override;
    uint32_t GetProgressPos() override;
    // Adds the column Subject when AccessLog lacks it (after Type and Subtype, added first when a
    // table made by this open lacks them); the rows written from now on carry it.
    bool EnableSubject() override;

    bool Exists() override { return true; }
    // Nothing to copy: the tables stay on the server.
    bool CopyTo(std::string_view directory, std::string_view base_name) override;

    bool LoggedOn() const { return logged_on_; }
    const OracleIDCursor& IDCursor(int table) const { return id_cursors_[static_cast<size_t>(table)]; }
    const OracleAccessLogCursor& AccessLogCursor() const { return access_log_; }

    // The steps of Open, and the row operations, each on its own cursor.
    // The rows of `table` ("select count(*)"), or with `highest_of` the highest value of that
    // column (0 for an empty table); 0 after a logged failure.
    uint32_t CountTableRows(unsigned char* cda, const char* table, const char* highest_of = nullptr);
    // 0 checked (a missing table: matched 0), 1 mismatch, 2 failure.
    int CheckTableColumns(int schema, size_t* matched);
    bool AddTableColumns(int schema, size_t first, size_t last);
    bool PrepareSchema();
    bool ReadIDRow(int table, uint32_t id, std::span<uint8_t> entry);
    bool WriteIDRow(int table, uint32_t id, std::span<const uint8_t> entry);
    bool InsertAccessLogRow(const records::AccessLogRecord& record);

private:
    bool LogOn();
    void OpenIDCursor(int table);
    void OpenAccessLogCursor();
    void CloseCursor(unsigned char* cda, bool* open);
    // Parses `sql` on `cda`; a failure logs the error and the statement.
    bool Parse(unsigned char* cda, const std::string& sql, bool deferred, int line);
    bool PrepareIDSelect(OracleIDCursor& cursor, bool walking);
    // Runs the update (or insert) of the cursor's row; *touched tells whether a row was written.
    // A failure is logged.
    bool RunIDWrite(OracleIDCursor& cursor, bool update, bool* touched);
    bool FetchIDRow(OracleIDCursor& cursor);
    void CopyIDRow(const OracleIDCursor& cursor, std::span<uint8_t> entry) const;
    void SetIDRow(OracleIDCursor& cursor, std::span<const uint8_t> entry) const;
    bool StartAccessLogRead();
    bool PrepareAccessLogInsert();

    unsigned char lda_[platform::oci::kLoginAreaSize] = {};
    unsigned char hda_[platform::oci::kHostAreaSize] = {};
    bool logged_on_ = false;
    unsigned char logon_cda_[platform::oci::kCursorAreaSize] = {};
    bool logon_cursor_open_ = false;
    std::array<OracleIDCursor, 3> id_cursors_{};
    OracleAccessLogCursor access_log_{};
    // The columns AccessLog has, as the schema check found them or this object made them.
    size_t access_log_columns_ = 0;
};

}  // namespace dblib
