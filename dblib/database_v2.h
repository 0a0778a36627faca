#pragma once
// VTLDatabaseV2: a legacy (major 2) database. Beside the main statistics file it keeps three
// identity files and an access log, all scrambled record files, in the database's directory:
//   <base>.VRS  remote sites (table 0), 44-byte entries, tag "VTLRDBID ver-06"
//   <base>.VRC  machines (table 1), 62-byte entries, tag "VTLRDBI2 ver-01"
//   <base>.VRU  users (table 2), 20-byte entries, tag "VTLRDBI3 ver-01"
//   <base>.VRX  access log, format 1 below main-file sub-version 4, format 2 from 4 on
// The identity files are changed in place. The access log is read in the format of the main file
// that was read and written afresh, in the object's own format, into a temporary file that
// replaces the .VRX file by one rename when the object is destroyed (a failure leaves the old log
// whole), like the main file.
//
// Failures are logged under the module name "dbver2" and answered with false or 0.

#include <array>
#include <cstdint>
#include <string>

#include "dblib/access_log_file.h"
#include "dblib/id_record_file.h"
#include "dblib/vtl_database.h"

namespace dblib {

inline constexpr char kRemoteFileTag[] = "VTLRDBID ver-06";
inline constexpr char kMachineFileTag[] = "VTLRDBI2 ver-01";
inline constexpr char kUserFileTag[] = "VTLRDBI3 ver-01";

class VTLDatabaseV2 : public VTLDatabase {
public:
    VTLDatabaseV2(uint32_t version, bool read_only);
    ~VTLDatabaseV2() override;

    bool Open(std::string_view directory, std::string_view base_name) override;

    bool ClearIDTable(int table) override;
    bool ReadIDEntry(int table, uint32_t id, std::span<uint8_t> buffer) override;
    bool WriteIDEntry(int table, uint32_t id, std::span<const uint8_t> entry) override;
    bool MergeIDEntry(int table, uint32_t other_id, std::span<const uint8_t> entry) override;
    uint32_t AddIDEntry(int table, std::span<const uint8_t> entry) override;
    std::string GetIDTableName(int table) override;
    uint32_t GetIDTableCount(int table) override;

    bool ClearAccessLog() override;
    bool ReadAccessLog(records::AccessLogRecord* record) override;
    bool WriteAccessLog(const records::AccessLogRecord& record) override;
    // Merges a record of another database, called with its records in stored order: own records
    // earlier than it are copied first, own records of the same time follow it, and its
    // EndpointIDs are rewritten to this database's numbers.
    bool MergeAccessLog(const records::AccessLogRecord& record) override;
    std::string GetAccessLogName() override;
    uint32_t GetProgressRange() override;
    uint32_t GetProgressPos() override;
    // Stores Subjects from now on: in the output log and in the records this object builds.
    bool EnableSubject() override;

    bool Exists() override { return true; }
    // A legacy database has no copy of its own: logs "Error copying to " with the target and
    // answers false, so that a merge that falls back on copying never reports a copy it did not
    // make.
    bool CopyTo(std::string_view directory, std::string_view base_name) override;

private:
    IDRecordFile* File(int table);
    bool TakeOverPending(bool merging);

    std::array<std::string, 3> id_file_names_;
    std::array<IDRecordFile, 3> id_files_;
    AccessLogFile input_log_;
    AccessLogFile output_log_;
    std::string log_file_name_;
    std::string temp_log_name_;
    uint64_t input_log_size_ = 1;
    uint64_t consumed_ = 0;
    LogRecordBuffer current_{};
    bool record_pending_ = false;
    bool input_ended_ = false;
    bool log_complete_ = true;
};

// Five file names of the legacy database in one directory, as SetLegacyFileNames builds them.
struct LegacyFileNames {
    std::string remote_sites;  // .VRS
    std::string machines;      // .VRC
    std::string users;         // .VRU
    std::string ratings;       // .RTU
    std::string access_log;    // .VRX
};

// Builds directory + "\" + "VTLDBASE" with ".VRS", ".VRC", ".VRU", ".RTU" and ".VRX" into the
// process-wide names LegacyFiles() gives.
void SetLegacyFileNames(std::string_view directory);
const LegacyFileNames& LegacyFiles();

}  // namespace dblib
