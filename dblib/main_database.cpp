#include "dblib/main_database.h"

namespace dblib {

bool VTLMainDatabase::ClearIDTable(int) { return false; }
bool VTLMainDatabase::ReadIDEntry(int, uint32_t, std::span<uint8_t>) { return false; }
bool VTLMainDatabase::WriteIDEntry(int, uint32_t, std::span<const uint8_t>) { return false; }
bool VTLMainDatabase::MergeIDEntry(int, uint32_t, std::span<const uint8_t>) { return false; }
uint32_t VTLMainDatabase::AddIDEntry(int, std::span<const uint8_t>) { return 0; }
std::string VTLMainDatabase::GetIDTableName(int) { return "ERROR"; }
uint32_t VTLMainDatabase::GetIDTableCount(int) { return 0; }
bool VTLMainDatabase::ClearAccessLog() { return false; }
bool VTLMainDatabase::ReadAccessLog(records::AccessLogRecord*) { return false; }
bool VTLMainDatabase::WriteAccessLog(const records::AccessLogRecord&) { return false; }
bool VTLMainDatabase::MergeAccessLog(const records::AccessLogRecord&) { return false; }
std::string VTLMainDatabase::GetAccessLogName() { return "ERROR"; }
uint32_t VTLMainDatabase::GetProgressRange() { return 0; }
uint32_t VTLMainDatabase::GetProgressPos() { return 0; }

bool VTLMainDatabase::EnableSubject() {
    SetHasSubject(true);
    return true;
}

bool VTLMainDatabase::Exists() { return true; }

}  // namespace dblib
