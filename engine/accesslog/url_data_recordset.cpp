#include "engine/accesslog/url_data_recordset.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <strings.h>

#include "engine/core/engine_settings.h"
#include "engine/identity/identity_tables.h"

namespace engine {

namespace {

namespace dao = platform::dao;
using dao::VarType;

constexpr char kRecordsetSource[] = "urldata";
constexpr uint16_t kDefaultType = 4;
constexpr uint16_t kMailSubtype = 25;
constexpr uint16_t kWebSubtype = 80;

enum Column : size_t {
    kTime, kSrcUser, kSrcMachine, kSrcRemote, kDestUser, kDestMachine, kDestRemote, kURL,
    kVolume, kDuration, kType, kSubtype, kSubject,
};

const Variant& Ordinal(size_t column) {
    static const Variant* const kOrdinals[] = {
        &kLogColumnTime,       &kLogColumnSrcUser,    &kLogColumnSrcMachine,
        &kLogColumnSrcRemote,  &kLogColumnDestUser,   &kLogColumnDestMachine,
        &kLogColumnDestRemote, &kLogColumnURL,        &kLogColumnVolume,
        &kLogColumnDuration,   &kLogColumnType,       &kLogColumnSubtype,
        &kLogColumnSubject};
    return *kOrdinals[column];
}

bool EmailSubjectOn() { return Settings().EmailSubject != 0; }

void EmptyText(char* buffer, size_t size) {
    if (size > 0) buffer[0] = 0;
}

}  // namespace

std::mutex& AccessLogLock() {
    static std::mutex lock;
    return lock;
}

uint32_t MakeAccessLogID(int32_t remote, uint16_t user, uint16_t machine) {
    if (remote != 0) return kRemoteBit | static_cast<uint32_t>(remote);
    return (static_cast<uint32_t>(user) << 16) | machine;
}

void UrlDataRecordset::UnbindFields() {
    for (DaoField& field : fields_) field.Reset();
}

DaoField& UrlDataRecordset::Bound(size_t column) {
    BindField(fields_[column], Ordinal(column));
    return fields_[column];
}

int32_t UrlDataRecordset::Number(size_t column, VarType type) {
    DaoField& field = Bound(column);
    if (field.IsEmpty()) return 0;
    const Variant value = field.GetValue();  // a failed read reaches the caller
    if (value.type() != type) return 0;
    return type == VarType::I2 ? static_cast<uint16_t>(value.AsI2()) : value.AsInt();
}

uint32_t UrlDataRecordset::GetTime() { return static_cast<uint32_t>(Number(kTime, VarType::I4)); }
uint16_t UrlDataRecordset::GetSrcUser() { return static_cast<uint16_t>(Number(kSrcUser, VarType::I2)); }
uint16_t UrlDataRecordset::GetSrcMachine() {
    return static_cast<uint16_t>(Number(kSrcMachine, VarType::I2));
}
int32_t UrlDataRecordset::GetSrcRemote() { return Number(kSrcRemote, VarType::I4); }
uint16_t UrlDataRecordset::GetDestUser() {
    return static_cast<uint16_t>(Number(kDestUser, VarType::I2));
}
uint16_t UrlDataRecordset::GetDestMachine() {
    return static_cast<uint16_t>(Number(kDestMachine, VarType::I2));
}
int32_t UrlDataRecordset::GetDestRemote() { return Number(kDestRemote, VarType::I4); }
int32_t UrlDataRecordset::GetVolume() { return Number(kVolume, VarType::I4); }
int32_t UrlDataRecordset::GetDuration() { return Number(kDuration, VarType::I4); }

uint16_t UrlDataRecordset::GetType() {
    const auto type = static_cast<uint16_t>(Number(kType, VarType::I2));
    return type != 0 ? type : kDefaultType;
}

uint16_t UrlDataRecordset::GetSubtype() {
    const auto subtype = static_cast<uint16_t>(Number(kSubtype, VarType::I2));
    if (subtype != 0) return subtype;
    char url[10];
    GetURL(url, sizeof url);
    return strncasecmp(url, "From:", 5) == 0 || strncasecmp(url, "To:", 3) == 0 ? kMailSubtype
                                                                               : kWebSubtype;
}

bool UrlDataRecordset::GetText(size_t column, char* buffer, size_t size, bool null_is_quiet) {
    DaoField& field = Bound(column);
    if (field.IsEmpty()) {
        EmptyText(buffer, size);
        return false;
    }
    try {
        const Variant value = field.GetValue();
        if (null_is_quiet && value.IsNull()) {
            EmptyText(buffer, size);
            return false;
        }
        Variant text = value;
        if (value.type() != VarType::Text) {
            const HRESULT hr = dao::ConvertTo(value, VarType::Text, &text);
            if (hr != dao::kOk) throw ComError(hr);
        }
        // Code page 1252 has one byte per character, so a cut never splits one.
        if (size > 0) {
            const size_t length = std::min(text.AsText().size(), size - 1);
            std::memcpy(buffer, text.AsText().data(), length);
            buffer[length] = 0;
        }
        return true;
    } catch (const ComError& e) {
        LogDaoError(kRecordsetSource, __LINE__, e.Error());
        EmptyText(buffer, size);
        return false;
    }
}

bool UrlDataRecordset::GetURL(char* buffer, size_t size) { return GetText(kURL, buffer, size, false); }

bool UrlDataRecordset::GetSubject(char* buffer, size_t size) {
    if (!EmailSubjectOn()) {
        EmptyText(buffer, size);
        return false;
    }
    return GetText(kSubject, buffer, size, true);
}

bool UrlDataRecordset::SetNumber(size_t column, const Variant& value) {
    DaoField& field = Bound(column);
    if (field.IsEmpty()) return false;
    try {
        field.SetValue(value);
        return true;
    } catch (const ComError& e) {
        LogDaoError(kRecordsetSource, __LINE__, e.Error());
        return false;
    }
}

bool UrlDataRecordset::SetText(size_t column, const char* text) {
    // A text is cut to its field: 254 characters and the NUL.
    const size_t length = strnlen(text, kAccessLogTextSize - 1);
    return SetNumber(column, Variant::Text(std::string(text, length)));
}

namespace {
Variant I2Of(uint32_t value) { return Variant::I2(static_cast<int16_t>(value & 0xFFFF)); }
}  // namespace

bool UrlDataRecordset::SetTime(uint32_t v) { return SetNumber(kTime, Variant::I4(static_cast<int32_t>(v))); }
bool UrlDataRecordset::SetSrcUser(uint32_t v) { return SetNumber(kSrcUser, I2Of(v)); }
bool UrlDataRecordset::SetSrcMachine(uint32_t v) { return SetNumber(kSrcMachine, I2Of(v)); }
bool UrlDataRecordset::SetSrcRemote(int32_t v) { return SetNumber(kSrcRemote, Variant::I4(v)); }
bool UrlDataRecordset::SetDestUser(uint32_t v) { return SetNumber(kDestUser, I2Of(v)); }
bool UrlDataRecordset::SetDestMachine(uint32_t v) { return SetNumber(kDestMachine, I2Of(v)); }
bool UrlDataRecordset::SetDestRemote(int32_t v) { return SetNumber(kDestRemote, Variant::I4(v)); }
bool UrlDataRecordset::SetURL(const char* text) { return SetText(kURL, text); }
bool UrlDataRecordset::SetVolume(int32_t v) { return SetNumber(kVolume, Variant::I4(v)); }
bool UrlDataRecordset::SetDuration(int32_t v) { return SetNumber(kDuration, Variant::I4(v)); }
bool UrlDataRecordset::SetType(uint32_t v) { return SetNumber(kType, I2Of(v)); }
bool UrlDataRecordset::SetSubtype(uint32_t v) { return SetNumber(kSubtype, I2Of(v)); }
bool UrlDataRecordset::SetSubject(const char* text) { return SetText(kSubject, text); }

bool UrlDataRecordset::ReadIDs(AccessLogRecord& record) {
    record.type = GetType();
    record.subtype = GetSubtype();
    record.source = MakeAccessLogID(GetSrcRemote(), GetSrcUser(), GetSrcMachine());
    record.destination = MakeAccessLogID(GetDestRemote(), GetDestUser(), GetDestMachine());
    return true;
}

bool UrlDataRecordset::ReadCounters(AccessLogRecord& record) {
    record.volume = GetVolume();
    record.duration = GetDuration();
    record.time = GetTime();
    return true;
}

AccessLogRecord UrlDataRecordset::ReadRecord() {
    AccessLogRecord record{};
    ReadCounters(record);
    ReadIDs(record);
    GetURL(record.url, sizeof record.url);
    if (EmailSubjectOn()) GetSubject(record.subject, sizeof record.subject);
    return record;
}

bool UrlDataRecordset::WriteFields(const AccessLogRecord& record) {
    auto write_end = [this](uint32_t id, bool source) {
        const bool remote = (id & kRemoteBit) != 0;
        const uint32_t user = remote ? 0 : (id >> 16) & 0x7FFF;
        const uint32_t machine = remote ? 0 : id & 0xFFFF;
        const auto remote_number = static_cast<int32_t>(remote ? id & 0x7FFFFFFF : 0);
        if (source)
            return SetSrcUser(user) && SetSrcMachine(machine) && SetSrcRemote(remote_number);
        return SetDestUser(user) && SetDestMachine(machine) && SetDestRemote(remote_number);
    };
    char url[kAccessLogTextSize];
    std::memcpy(url, record.url, sizeof url);
    url[sizeof url - 1] = 0;
    bool ok = SetTime(record.time) && write_end(record.source, true) &&
              write_end(record.destination, false) && SetURL(url) && SetVolume(record.volume) &&
              SetDuration(record.duration) && SetType(record.type) && SetSubtype(record.subtype);
    if (ok && EmailSubjectOn()) {
        char subject[kAccessLogTextSize];
        std::memcpy(subject, record.subject, sizeof subject);
        subject[sizeof subject - 1] = 0;
        ok = SetSubject(subject);
    }
    return ok;
}

bool UrlDataRecordset::AddRecord(const AccessLogRecord& record, uint64_t& written_mark) {
    std::lock_guard<std::mutex> guard(AccessLogLock());
    if (written_mark != 0) return false;
    written_mark = 1;
    // The rows of the IDs the record names go to the database first, so they commit with it or
    // before it.
    Identities().WriteQueuedRows();
    const HRESULT added = IsEmpty() ? kDaoEmptyHolder : get()->AddNew();
    if (added != dao::kOk) {
        LogDaoError(kRecordsetSource, __LINE__, added);
        return false;
    }
    if (SetTime(record.time) && WriteFields(record)) {
        const HRESULT updated = get()->Update(dao::kUpdateRegular, false);
        if (updated != dao::kOk) {
            LogDaoError(kRecordsetSource, __LINE__, updated);
            return false;
        }
        return true;
    }
    get()->CancelUpdate(dao::kUpdateRegular);
    return false;
}

}  // namespace engine
