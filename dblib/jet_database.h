#pragma once
// VTLJetDatabase: a Jet (major 3) database. Beside the main statistics file, which the base class
// handles, the access log and the three identity tables live in the database file <base>.MDB,
// the file the engine writes (tables as the schema modules define them). The class reaches them
// through the database layer (platform/dao) with four recordsets of its own: `accesslog` over
// AccessLog and RemoteTable, MachineTable and UserTable over RemoteID, MachineID and UserID.
//
// The file is opened not exclusive: a tool that writes while the engine runs shares it through
// the layer's batches and busy timeout. Texts cross the layer as code page 1252 bytes; every
// value goes in as a field value, never into SQL text.
//
// Failures are logged as two lines, a text of this module and the layer's description of at most
// 512 characters, and answered with false or 0; system errors go under the source "jetdbver".

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dblib/vtl_database.h"
#include "include/records/access_log_record.h"
#include "platform/dao/dao.h"

namespace dblib {

// Logs `text`, then the layer's description of the failure `hr` (at most 512 characters).
void LogDaoFailure(std::string_view text, platform::dao::HRESULT hr);

// A table-type recordset over one table of the database, its fields bound by name.
class JetRecordset {
public:
    explicit JetRecordset(std::string table) : table_(std::move(table)) {}
    virtual ~JetRecordset() = default;
    JetRecordset(const JetRecordset&) = delete;
    JetRecordset& operator=(const JetRecordset&) = delete;

    // Opens the table's recordset (read-only when asked), positioned on its first row.
    platform::dao::HRESULT Open(const std::shared_ptr<platform::dao::Database>& database,
                                bool read_only);
    void Close();
    bool IsOpen() const { return recordset_ != nullptr; }
    // The table name in square brackets.
    std::string GetDefaultSQL() const { return "[" + table_ + "]"; }
    const std::string& Table() const { return table_; }
    // Deletes every row; an empty table is no failure. Failures are logged.
    bool DeleteAllRows();
    platform::dao::Recordset* recordset() const { return recordset_.get(); }

protected:
    // Binds the members to the recordset's fields, by name.
    virtual platform::dao::HRESULT BindFields() = 0;
    platform::dao::HRESULT Bind(const char* name, std::shared_ptr<platform::dao::Field>* out);

    std::shared_ptr<platform::dao::Recordset> recordset_;

private:
    std::string table_;
};

// The recordset of the table AccessLog. Its layout follows the main file's sub-version: Type and
// Subtype only with sub-version 4, Subject only with sub-version 4 and the Subject flag.
class accesslog : public JetRecordset {
public:
    accesslog();
    void SetLayout(uint32_t sub_version, bool subject);
    // 10, 12 or 13.
    int FieldCount() const;
    // The current row into `record`.
    bool ReadCurrent(records::AccessLogRecord* record);
    // Appends `record`; a failure logs "Error adding Access Log record".
    bool AddRecord(const records::AccessLogRecord& record);
    // Appends an access with no volume, duration, type or subject.
    bool AddRecord(uint32_t time, uint32_t source, uint32_t destination, std::string_view url);

protected:
    platform::dao::HRESULT BindFields() override;

private:
    uint32_t sub_version_ = 0;
    bool subject_ = false;
    std::shared_ptr<platform::dao::Field> time_, src_user_, src_machine_, src_remote_, dest_user_,
        dest_machine_, dest_remote_, url_, volume_, duration_, type_, subtype_, subject_field_;
};

// The recordset of one identity table. `count` is the highest id the recordset knows of: the
// table's highest ID when it opens (and before each add, so rows another user added are never
// numbered again), 0 once the table is emptied, raised by every add that succeeds.
class IDTableRecordset : public JetRecordset {
public:
    using JetRecordset::JetRecordset;

    // Adds a row with the given ID; false (logged) on failure.
    virtual bool AddEntryWithID(uint32_t id, std::span<const uint8_t> entry);
    // The current row into `buffer`; false when it is smaller than the table's entry.
    virtual bool ReadEntry(std::span<uint8_t> buffer);
    // Changes every column of the current row but ID.
    virtual bool EditEntry(std::span<const uint8_t> entry);
    // Adds a row numbered count + 1: its ID, 0 on failure.
    virtual uint32_t AddEntry(std::span<const uint8_t> entry);

    // The number of rows.
    uint32_t CountRows();
    // Makes the row `id` current: *found tells whether there is one.
    platform::dao::HRESULT SeekID(uint32_t id, bool* found);
    // The highest ID of the table as stored now and as this recordset numbered; 0 when empty.
    platform::dao::HRESULT HighestID(uint32_t* id);
    bool DeleteAllRows();
    int32_t count() const { return count_; }

    virtual size_t EntrySize() const = 0;

protected:
    platform::dao::HRESULT BindFields() override;
    virtual platform::dao::HRESULT BindColumns() = 0;
    // Puts the entry into every column but ID of the row being added or edited.
    virtual platform::dao::HRESULT PutColumns(std::span<const uint8_t> entry) = 0;
    // The current row's columns but ID into a zeroed entry.
    virtual platform::dao::HRESULT GetColumns(std::span<uint8_t> entry) = 0;
    // "Remote Table", "Machine Table", "User Table".
    virtual const char* LogName() const = 0;

    std::shared_ptr<platform::dao::Field> id_;
    int32_t count_ = 0;

private:
    platform::dao::HRESULT Add(uint32_t id, std::span<const uint8_t> entry);
};

class RemoteTable : public IDTableRecordset {
public:
    RemoteTable();
    size_t EntrySize() const override;

protected:
    platform::dao::HRESULT BindColumns() override;
    platform::dao::HRESULT PutColumns(std::span<const uint8_t> entry) override;
    platform::dao::HRESULT GetColumns(std::span<uint8_t> entry) override;
    const char* LogName() const override { return "Remote Table"; }

private:
    std::shared_ptr<platform::dao::Field> name_, address_;
};

class MachineTable : public IDTableRecordset {
public:
    MachineTable();
    size_t EntrySize() const override;

protected:
    platform::dao::HRESULT BindColumns() override;
    platform::dao::HRESULT PutColumns(std::span<const uint8_t> entry) override;
    platform::dao::HRESULT GetColumns(std::span<uint8_t> entry) override;
    const char* LogName() const override { return "Machine Table"; }

private:
    std::shared_ptr<platform::dao::Field> name_, ip_address_, mac_vendor_, mac_adapter_,
        ipx_network_, last_user_, source_;
};

class UserTable : public IDTableRecordset {
public:
    UserTable();
    size_t EntrySize() const override;

protected:
    platform::dao::HRESULT BindColumns() override;
    platform::dao::HRESULT PutColumns(std::span<const uint8_t> entry) override;
    platform::dao::HRESULT GetColumns(std::span<uint8_t> entry) override;
    const char* LogName() const override { return "User Table"; }

private:
    std::shared_ptr<platform::dao::Field> name_;
};

// Fills the empty fields of a stored machine entry from an incoming one, as a Jet database
// completes a machine found by a merge: name, IP address, MAC address, IPX network and last user;
// the Source column stays the destination's.
void CompleteJetMachineEntry(std::span<uint8_t> stored, std::span<const uint8_t> incoming);

class VTLJetDatabase : public VTLDatabase {
public:
    VTLJetDatabase(uint32_t version, bool read_only);
    // Closes the recordsets and the database, then finishes the main file.
    ~VTLJetDatabase() override;

    bool Open(std::string_view directory, std::string_view base_name) override;

    bool ClearIDTable(int table) override;
    bool ReadIDEntry(int table, uint32_t id, std::span<uint8_t> buffer) override;
    // Adds the entry; its number must be `id` ("ID mismatch" otherwise), so entries go in
    // ascending order into an emptied table.
    bool WriteIDEntry(int table, uint32_t id, std::span<const uint8_t> entry) override;
    bool MergeIDEntry(int table, uint32_t other_id, std::span<const uint8_t> entry) override;
    uint32_t AddIDEntry(int table, std::span<const uint8_t> entry) override;
    std::string GetIDTableName(int table) override;
    // The highest ID of the table.
    uint32_t GetIDTableCount(int table) override;

    bool ClearAccessLog() override;
    // The next row in stored order.
    bool ReadAccessLog(records::AccessLogRecord* record) override;
    bool WriteAccessLog(const records::AccessLogRecord& record) override;
    // Appends a record of another database with its EndpointIDs rewritten to this database's.
    bool MergeAccessLog(const records::AccessLogRecord& record) override;
    std::string GetAccessLogName() override;
    uint32_t GetProgressRange() override { return 100; }
    uint32_t GetProgressPos() override;
    // Adds the column Subject to AccessLog when it lacks one; rows written from now on carry it.
    bool EnableSubject() override;

    // Whether <directory><base>.MDB exists.
    bool Exists() override;
    // Copies the database file (a consistent copy; fails when the target .MDB exists), then the
    // main file.
    bool CopyTo(std::string_view directory, std::string_view base_name) override;

    const std::string& JetFileName() const { return jet_file_name_; }
    IDTableRecordset* IDTable(int table);

private:
    void CloseAll();

    std::string jet_file_name_;
    std::shared_ptr<platform::dao::Database> database_;
    UserTable users_;
    MachineTable machines_;
    RemoteTable remotes_;
    accesslog access_log_;
    std::array<IDTableRecordset*, 3> id_tables_{};
};

}  // namespace dblib
