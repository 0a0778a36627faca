// The Oracle database's access log: the walk in Time order and the prepared insert.
#include "dblib/oracle_database.h"

#include "dblib/database_version.h"
#include "dblib/endpoint_rewrite.h"
#include "dblib/host_log.h"
#include "dblib/oracle_library.h"
#include "dblib/oracle_rows.h"

namespace dblib {

using namespace oracle_detail;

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
