#pragma once
// VTLDatabase: one interface over a database of the monitor, a directory and a base name that
// name the main statistics file <base>.VR and the store its major version keeps beside it
// (legacy record files, a Jet database, Oracle tables). This class implements everything that
// concerns the main file; one subclass per major implements the identity tables and the access
// log.
//
// The main file is never changed in place. Opened for writing, an object reads the old main file
// as its input and writes a complete new one into a temporary file of the same directory; its
// destructor appends the records not yet copied and then puts the temporary file in the main
// file's place by one rename. Opened read-only, it only reads. The input is opened for reading
// and shared for reading only, so while the engine holds the main file open for writing every
// open here fails with a sharing violation: a tool never rewrites the main file under a running
// engine.
//
// Results are flags or numbers; every failure goes to the host's log (host_log.h).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "include/records/access_log_record.h"
#include "include/records/stats_record.h"
#include "platform/fs/file.h"

namespace dblib {

// One record of the main file as it is copied: 52 bytes, of which an older-format file holds the
// first 24 (the rest reads as zero).
using MainRecord = records::StatsRecordBytes;

// The time (DBTime) of a main record, the field records are ordered by.
uint32_t MainRecordTime(const MainRecord& record);

class VTLDatabase {
public:
    // `version` is the database version word; only its sub-version is kept here.
    VTLDatabase(uint32_t version, bool read_only);
    // Finishes the main file: see the class comment.
    virtual ~VTLDatabase();
    VTLDatabase(const VTLDatabase&) = delete;
    VTLDatabase& operator=(const VTLDatabase&) = delete;

    // Opens the main file of `directory` (a separator is appended when it lacks one) and
    // `base_name`; subclasses call it first and then open their own store. A failed Open leaves
    // the object read-only, so that its destruction changes nothing.
    virtual bool Open(std::string_view directory, std::string_view base_name);

    // Identity tables (0 remote sites, 1 machines, 2 users; ids from 1).
    virtual bool ClearIDTable(int table) = 0;
    virtual bool ReadIDEntry(int table, uint32_t id, std::span<uint8_t> buffer) = 0;
    virtual bool WriteIDEntry(int table, uint32_t id, std::span<const uint8_t> entry) = 0;
    virtual bool MergeIDEntry(int table, uint32_t other_id, std::span<const uint8_t> entry) = 0;
    // The new id, 0 on failure.
    virtual uint32_t AddIDEntry(int table, std::span<const uint8_t> entry) = 0;
    virtual std::string GetIDTableName(int table) = 0;
    // The highest id of the table.
    virtual uint32_t GetIDTableCount(int table) = 0;

    // The access log.
    virtual bool ClearAccessLog() = 0;
    virtual bool ReadAccessLog(records::AccessLogRecord* record) = 0;
    virtual bool WriteAccessLog(const records::AccessLogRecord& record) = 0;
    virtual bool MergeAccessLog(const records::AccessLogRecord& record) = 0;
    virtual std::string GetAccessLogName() = 0;
    virtual uint32_t GetProgressRange() = 0;
    virtual uint32_t GetProgressPos() = 0;
    virtual bool EnableSubject() = 0;

    // The main statistics file.
    // Makes the new main file the header alone (in the own format, the digest kept).
    virtual bool ClearMainFile();
    virtual bool ReadMainRecord(MainRecord* record);
    virtual bool WriteMainRecord(const MainRecord& record);
    // Merges a record of another database, called in ascending time order after the header was
    // copied: its identities are rewritten to this database's numbers, own records earlier than
    // it are copied first, and own records of the same time follow it.
    virtual bool MergeMainRecord(const MainRecord& record);
    // Base name + ".VR", without directory.
    virtual std::string GetMainFileName();
    // Records of the input, its header counted; 0 without input.
    virtual uint32_t GetMainRecordCount();
    // Whether the version's store exists.
    virtual bool Exists() = 0;
    // Copies the main file to `directory` + `base_name` + ".VR" (the directory taken as given),
    // replacing an existing file.
    virtual bool CopyTo(std::string_view directory, std::string_view base_name);

    // Keeps the old main file: the destructor drops the new one.
    void SetDiscardChanges(bool discard) { discard_changes_ = discard; }
    bool DiscardChanges() const { return discard_changes_; }
    bool HasSubject() const { return has_subject_; }
    bool IsReadOnly() const { return read_only_; }
    const std::string& Directory() const { return directory_; }
    const std::string& BaseName() const { return base_name_; }
    const std::string& TempFileName() const { return temp_file_name_; }
    uint32_t OwnSubVersion() const { return own_sub_version_; }
    uint32_t FileSubVersion() const { return file_sub_version_; }

protected:
    void SetHasSubject(bool has_subject) { has_subject_ = has_subject; }
    // A subclass whose own store failed to open makes the object read-only, as a failed Open of
    // the main file does, so that its destruction changes nothing.
    void SetReadOnly() { read_only_ = true; }

private:
    bool FailOpen();
    void Finish();

    platform::fs::File input_;
    platform::fs::File output_;
    std::string main_file_name_;
    std::string temp_file_name_;
    MainRecord current_{};
    bool record_pending_ = false;
    bool input_ended_ = false;
    uint32_t own_sub_version_;
    uint32_t file_sub_version_ = 0;
    bool read_only_;
    std::string directory_;
    std::string base_name_;
    bool discard_changes_ = false;
    bool has_subject_ = false;
};

}  // namespace dblib
