#pragma once
// VTLMainDatabase: a database that has the main statistics file only, for the tools that write
// just that file. Identity tables and access log are absent: their operations answer false, 0 or
// "ERROR", and the store always exists.

#include "dblib/vtl_database.h"

namespace dblib {

class VTLMainDatabase : public VTLDatabase {
public:
    using VTLDatabase::VTLDatabase;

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
    bool MergeAccessLog(const records::AccessLogRecord& record) override;
    std::string GetAccessLogName() override;
    uint32_t GetProgressRange() override;
    uint32_t GetProgressPos() override;
    bool EnableSubject() override;
    bool Exists() override;
};

}  // namespace dblib
