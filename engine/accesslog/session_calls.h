#pragma once
// What the access-log sessions ask of the engine's other parts: the identity tables for the two
// ends of a session, the exclusion list, and the access log that takes the finished rows. The
// calls in force can be replaced (tests); the defaults are the engine's own.
//
// The identity calls are never made under the URL connection table's lock: the identity tables
// take their own locks (and the connection table's for a new node) before any table lock.

#include <cstdint>
#include <functional>
#include <string_view>

#include "include/records/access_log_record.h"

namespace engine {

using records::AccessLogRecord;
using records::kAccessLogTextSize;

class PreloadCache;

struct SessionCalls {
    // GetNodeID: a machine for a local address, else a remote site; created when new.
    std::function<uint32_t(uint32_t address, const uint8_t* mac)> GetNodeID;
    // GetSiteID: the remote site of a host name.
    std::function<uint32_t(std::string_view name, PreloadCache* cache)> GetSiteID;
    std::function<bool(uint32_t address)> IsExcludedAddress;
    // UrlDataRecordset::AddRecord on the global access-log recordset.
    std::function<bool(const AccessLogRecord& record, uint64_t& written_mark)> AddRecord;
};

SessionCalls& SessionSeam();
SessionCalls DefaultSessionCalls();

}  // namespace engine
