#include "dblib/jet_database.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "dblib/access_log_schema.h"
#include "dblib/endpoint_rewrite.h"
#include "dblib/host_log.h"
#include "dblib/identity_entries.h"
#include "dblib/merge_id_entry.h"
#include "dblib/vtldbase_schema.h"
#include "platform/fs/error.h"
#include "platform/fs/file_system.h"

namespace dblib {
namespace {

namespace dao = platform::dao;
namespace fs = platform::fs;
using dao::HRESULT;
using dao::Variant;

constexpr char kModule[] = "jetdbver";
constexpr int kLineCompleteMachine = 402;
constexpr size_t kMaxDaoText = 512;

constexpr size_t kNameSize = 40;
constexpr size_t kUserNameSize = 16;
constexpr size_t kAddressOffset = 40;
constexpr size_t kIpOffset = 40;
constexpr size_t kMacOffset = 44;
constexpr size_t kIpxOffset = 50;
constexpr size_t kLastUserOffset = 54;
constexpr size_t kSourceOffset = 58;

uint32_t GetU32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

void PutU32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// A number column's value as the unsigned number of its width; Null (and anything else) is 0.
uint32_t Unsigned(const Variant& v) {
    if (v.type() == dao::VarType::I2) return static_cast<uint16_t>(v.AsI2());
    if (v.type() == dao::VarType::I4) return static_cast<uint32_t>(v.AsInt());
    return 0;
}

Variant Long(uint32_t v) { return Variant::I4(static_cast<int32_t>(v)); }
Variant Integer(uint32_t v) { return Variant::I2(static_cast<int16_t>(v & 0xFFFF)); }

// The NUL-terminated text at the start of a field of `size` bytes (all of it without a NUL).
std::string FieldText(const uint8_t* p, size_t size) {
    const auto* text = reinterpret_cast<const char*>(p);
    return std::string(text, strnlen(text, size));
}

// A text cut to fit a field of `size` bytes with its terminating zero.
void PutFieldText(const std::string& text, uint8_t* p, size_t size) {
    const size_t n = std::min(text.size(), size - 1);
    std::memcpy(p, text.data(), n);
    p[n] = 0;
}

HRESULT Get(const std::shared_ptr<dao::Field>& field, Variant* value) {
    *value = Variant::Null();
    return field != nullptr ? field->GetValue(value) : dao::kOk;
}

HRESULT GetNumber(const std::shared_ptr<dao::Field>& field, uint32_t* out) {
    Variant v;
    const HRESULT hr = Get(field, &v);
    *out = Unsigned(v);
    return hr;
}

HRESULT GetText(const std::shared_ptr<dao::Field>& field, std::string* out) {
    Variant v;
    const HRESULT hr = Get(field, &v);
    *out = v.AsText();
    return hr;
}

// A text column is always set, an empty text included, so that the row never holds Null there.
HRESULT PutText(const std::shared_ptr<dao::Field>& field, std::string text) {
    return field->PutValue(Variant::Text(std::move(text)));
}

// The layer's description of the failure just met: what the failing call left, else the code's
// own text.
std::string DaoText(HRESULT hr) {
    std::string text;
    if (auto info = dao::TakeErrorInfo()) text = std::move(info->description);
    if (text.empty()) text = dao::DescribeError(hr);
    if (text.empty()) {
        char buffer[40];
        std::snprintf(buffer, sizeof buffer, "DAO error 0x%08X", static_cast<unsigned>(hr));
        text = buffer;
    }
    if (text.size() > kMaxDaoText) text.resize(kMaxDaoText);
    return text;
}

// Keeps the first failure of a row of calls.
struct Calls {
    HRESULT hr = dao::kOk;
    Calls& operator<<(HRESULT next) {
        if (hr == dao::kOk) hr = next;
        return *this;
    }
};

// The EndpointID as its three columns: a remote site as its number with no user or machine;
// any other identity as its user (bits 16-30) and machine (bits 0-15) with no remote.
struct SplitID {
    uint32_t user, machine, remote;
};

SplitID Split(uint32_t id) {
    if (id & 0x80000000u) return {0, 0, id & 0x7FFFFFFFu};
    return {(id >> 16) & 0x7FFFu, id & 0xFFFFu, 0};
}

uint32_t Join(uint32_t user, uint32_t machine, uint32_t remote) {
    if (remote != 0) return 0x80000000u | remote;
    return ((user & 0xFFFFu) << 16) | (machine & 0xFFFFu);
}

// The system error behind a failure the layer reports, for LogSystemError.
uint32_t LastSystemError() {
    const int err = errno;
    return err != 0 ? static_cast<uint32_t>(fs::ErrorFromErrno(err)) : 0;
}

}  // namespace

void LogDaoFailure(std::string_view text, HRESULT hr) {
    const std::string description = DaoText(hr);
    WriteLog(text);
    WriteLog(description);
}

// ---- JetRecordset --------------------------------------------------------------------------

HRESULT JetRecordset::Open(const std::shared_ptr<dao::Database>& database, bool read_only) {
    Close();
    std::shared_ptr<dao::Recordset> recordset;
    HRESULT hr = database->OpenRecordset(table_, dao::kOpenTable,
                                         read_only ? dao::kReadOnlyOption : 0, 0, &recordset);
    if (hr != dao::kOk) return hr;
    recordset_ = std::move(recordset);
    hr = BindFields();
    if (hr != dao::kOk) Close();
    return hr;
}

void JetRecordset::Close() {
    if (recordset_ != nullptr) recordset_->Close();
    recordset_.reset();
}

HRESULT JetRecordset::Bind(const char* name, std::shared_ptr<dao::Field>* out) {
    std::shared_ptr<dao::Fields> fields;
    HRESULT hr = recordset_->GetFields(&fields);
    if (hr == dao::kOk) hr = fields->Item(Variant::Text(name), out);
    return hr;
}

bool JetRecordset::DeleteAllRows() {
    if (recordset_ == nullptr) return false;
    HRESULT hr = recordset_->MoveFirst();
    for (;;) {
        bool eof = true;
        if (hr == dao::kOk) hr = recordset_->IsEOF(&eof);
        if (hr != dao::kOk || eof) break;
        hr = recordset_->Delete();
        if (hr == dao::kOk) hr = recordset_->MoveFirst();
    }
    // No current record: the table is empty now.
    if (hr == dao::kNoCurrentRecord) {
        dao::ClearErrorInfo();
        return true;
    }
    if (hr == dao::kOk) return true;
    // The library shows nothing on screen: the failure goes to the log.
    WriteLog(DaoText(hr));
    return false;
}

// ---- accesslog -----------------------------------------------------------------------------

accesslog::accesslog() : JetRecordset(kAccessLogTable) {}

void accesslog::SetLayout(uint32_t sub_version, bool subject) {
    sub_version_ = sub_version;
    subject_ = subject;
}

int accesslog::FieldCount() const {
    if (sub_version_ != 4) return 10;
    return subject_ ? 13 : 12;
}

HRESULT accesslog::BindFields() {
    Calls calls;
    calls << Bind("Time", &time_) << Bind("SrcUser", &src_user_)
          << Bind("SrcMachine", &src_machine_) << Bind("SrcRemote", &src_remote_)
          << Bind("DestUser", &dest_user_) << Bind("DestMachine", &dest_machine_)
          << Bind("DestRemote", &dest_remote_) << Bind("URL", &url_) << Bind("Volume", &volume_)
          << Bind("Duration", &duration_);
    type_.reset();
    subtype_.reset();
    subject_field_.reset();
    if (FieldCount() >= 12) calls << Bind("Type", &type_) << Bind("Subtype", &subtype_);
    if (FieldCount() == 13) calls << Bind("Subject", &subject_field_);
    return calls.hr;
}

bool accesslog::ReadCurrent(records::AccessLogRecord* record) {
    uint32_t time = 0, volume = 0, duration = 0, type = 0, subtype = 0;
    uint32_t src_user = 0, src_machine = 0, src_remote = 0;
    uint32_t dest_user = 0, dest_machine = 0, dest_remote = 0;
    std::string url, subject;
    Calls calls;
    calls << GetNumber(volume_, &volume) << GetNumber(duration_, &duration)
          << GetNumber(time_, &time) << GetNumber(src_user_, &src_user)
          << GetNumber(src_machine_, &src_machine) << GetNumber(src_remote_, &src_remote)
          << GetNumber(dest_user_, &dest_user) << GetNumber(dest_machine_, &dest_machine)
          << GetNumber(dest_remote_, &dest_remote) << GetText(url_, &url);
    if (FieldCount() >= 12) calls << GetNumber(type_, &type) << GetNumber(subtype_, &subtype);
    if (FieldCount() == 13) calls << GetText(subject_field_, &subject);
    if (calls.hr != dao::kOk) {
        LogDaoFailure("Error reading Access Log entry", calls.hr);
        return false;
    }
    record->volume = static_cast<int32_t>(volume);
    record->duration = static_cast<int32_t>(duration);
    record->time = time;
    record->source = Join(src_user, src_machine, src_remote);
    record->destination = Join(dest_user, dest_machine, dest_remote);
    record->type = static_cast<uint16_t>(type);
    record->subtype = static_cast<uint16_t>(subtype);
    uint8_t text[records::kAccessLogTextSize];
    PutFieldText(url, text, sizeof text);
    std::memcpy(record->url, text, sizeof text);
    PutFieldText(subject, text, sizeof text);
    std::memcpy(record->subject, text, sizeof text);
    return true;
}

bool accesslog::AddRecord(const records::AccessLogRecord& record) {
    if (recordset_ == nullptr) return false;
    const SplitID source = Split(record.source);
    const SplitID destination = Split(record.destination);
    char text[records::kAccessLogTextSize];
    Calls calls;
    calls << recordset_->AddNew();
    if (calls.hr == dao::kOk) {
        calls << volume_->PutValue(Variant::I4(record.volume))
              << duration_->PutValue(Variant::I4(record.duration))
              << time_->PutValue(Long(record.time))
              << src_user_->PutValue(Integer(source.user))
              << src_machine_->PutValue(Integer(source.machine))
              << src_remote_->PutValue(Long(source.remote))
              << dest_user_->PutValue(Integer(destination.user))
              << dest_machine_->PutValue(Integer(destination.machine))
              << dest_remote_->PutValue(Long(destination.remote));
        if (FieldCount() >= 12) {
            calls << type_->PutValue(Integer(record.type))
                  << subtype_->PutValue(Integer(record.subtype));
        }
        std::memcpy(text, record.url, sizeof text);
        calls << PutText(url_, std::string(text, strnlen(text, sizeof text)));
        if (FieldCount() == 13) {
            std::memcpy(text, record.subject, sizeof text);
            calls << PutText(subject_field_, std::string(text, strnlen(text, sizeof text)));
        }
        calls << recordset_->Update();
        if (calls.hr != dao::kOk) {
            const HRESULT hr = calls.hr;
            const std::string description = DaoText(hr);
            recordset_->CancelUpdate();
            dao::ClearErrorInfo();
            WriteLog("Error adding Access Log record");
            WriteLog(description);
            return false;
        }
        return true;
    }
    LogDaoFailure("Error adding Access Log record", calls.hr);
    return false;
}

bool accesslog::AddRecord(uint32_t time, uint32_t source, uint32_t destination,
                          std::string_view url) {
    records::AccessLogRecord record{};
    record.time = time;
    record.source = source;
    record.destination = destination;
    std::memcpy(record.url, url.data(), std::min(url.size(), sizeof record.url - 1));
    return AddRecord(record);
}

// ---- IDTableRecordset ----------------------------------------------------------------------

HRESULT IDTableRecordset::BindFields() {
    HRESULT hr = Bind("ID", &id_);
    if (hr == dao::kOk) hr = BindColumns();
    if (hr == dao::kOk) hr = HighestID(nullptr);
    return hr;
}

HRESULT IDTableRecordset::SeekID(uint32_t id, bool* found) {
    *found = false;
    if (recordset_ == nullptr) return dao::kObjectInvalid;
    HRESULT hr = recordset_->PutIndex(kIDIndex);
    if (hr == dao::kOk) hr = recordset_->Seek("=", {Long(id)});
    bool no_match = true;
    if (hr == dao::kOk) hr = recordset_->NoMatch(&no_match);
    *found = hr == dao::kOk && !no_match;
    return hr;
}

HRESULT IDTableRecordset::HighestID(uint32_t* id) {
    if (recordset_ == nullptr) return dao::kObjectInvalid;
    HRESULT hr = recordset_->PutIndex(kIDIndex);
    if (hr == dao::kOk) hr = recordset_->MoveLast();
    uint32_t stored = 0;
    if (hr == dao::kOk) {
        hr = GetNumber(id_, &stored);
    } else if (hr == dao::kNoCurrentRecord) {
        dao::ClearErrorInfo();
        hr = dao::kOk;
    }
    if (hr != dao::kOk) return hr;
    if (stored > static_cast<uint32_t>(count_)) count_ = static_cast<int32_t>(stored);
    if (id != nullptr) *id = static_cast<uint32_t>(count_);
    return dao::kOk;
}

uint32_t IDTableRecordset::CountRows() {
    if (recordset_ == nullptr) return 0;
    uint32_t rows = 0;
    HRESULT hr = recordset_->MoveFirst();
    for (bool eof = false; hr == dao::kOk;) {
        hr = recordset_->IsEOF(&eof);
        if (hr != dao::kOk || eof) break;
        ++rows;
        hr = recordset_->MoveNext();
    }
    // A failure ends the count, as the end of the table does.
    dao::ClearErrorInfo();
    return rows;
}

bool IDTableRecordset::DeleteAllRows() {
    if (!JetRecordset::DeleteAllRows()) return false;
    count_ = 0;
    return true;
}

bool IDTableRecordset::ReadEntry(std::span<uint8_t> buffer) {
    if (buffer.size() < EntrySize()) return false;
    std::fill_n(buffer.begin(), EntrySize(), uint8_t{0});
    const HRESULT hr = GetColumns(buffer.first(EntrySize()));
    if (hr == dao::kOk) return true;
    WriteLog(DaoText(hr));
    return false;
}

bool IDTableRecordset::EditEntry(std::span<const uint8_t> entry) {
    if (recordset_ == nullptr || entry.size() < EntrySize()) return false;
    Calls calls;
    calls << recordset_->Edit();
    if (calls.hr == dao::kOk) {
        calls << PutColumns(entry) << recordset_->Update();
        if (calls.hr != dao::kOk) {
            const std::string description = DaoText(calls.hr);
            recordset_->CancelUpdate();
            dao::ClearErrorInfo();
            WriteLog(std::string("Error editing ") + LogName() + " record");
            WriteLog(description);
            return false;
        }
        return true;
    }
    LogDaoFailure(std::string("Error editing ") + LogName() + " record", calls.hr);
    return false;
}

HRESULT IDTableRecordset::Add(uint32_t id, std::span<const uint8_t> entry) {
    Calls calls;
    calls << recordset_->AddNew();
    if (calls.hr != dao::kOk) return calls.hr;
    calls << id_->PutValue(Long(id)) << PutColumns(entry) << recordset_->Update();
    if (calls.hr != dao::kOk) {
        // The description of the failure stays for the caller's log.
        auto info = dao::TakeErrorInfo();
        recordset_->CancelUpdate();
        dao::ClearErrorInfo();
        if (info) dao::Fail(calls.hr, info->source, info->description);
        return calls.hr;
    }
    if (id > static_cast<uint32_t>(count_)) count_ = static_cast<int32_t>(id);
    return dao::kOk;
}

uint32_t IDTableRecordset::AddEntry(std::span<const uint8_t> entry) {
    if (recordset_ == nullptr || entry.size() < EntrySize()) return 0;
    uint32_t highest = 0;
    HRESULT hr = HighestID(&highest);
    const uint32_t id = highest + 1;
    if (hr == dao::kOk) hr = Add(id, entry);
    if (hr == dao::kOk) return id;
    LogDaoFailure(std::string("Error adding ") + LogName() + " record", hr);
    return 0;
}

bool IDTableRecordset::AddEntryWithID(uint32_t id, std::span<const uint8_t> entry) {
    if (recordset_ == nullptr || entry.size() < EntrySize()) return false;
    const HRESULT hr = Add(id, entry);
    if (hr == dao::kOk) return true;
    LogDaoFailure(std::string("Error adding ") + LogName() + " record", hr);
    return false;
}

// ---- RemoteTable, MachineTable, UserTable --------------------------------------------------

RemoteTable::RemoteTable() : IDTableRecordset(kRemoteIDTable) {}
size_t RemoteTable::EntrySize() const { return kRemoteIDEntrySize; }

HRESULT RemoteTable::BindColumns() {
    Calls calls;
    calls << Bind("Name", &name_) << Bind("Address", &address_);
    return calls.hr;
}

HRESULT RemoteTable::PutColumns(std::span<const uint8_t> entry) {
    Calls calls;
    calls << PutText(name_, FieldText(entry.data(), kNameSize))
          << address_->PutValue(Long(GetU32(entry.data() + kAddressOffset)));
    return calls.hr;
}

HRESULT RemoteTable::GetColumns(std::span<uint8_t> entry) {
    std::string name;
    uint32_t address = 0;
    Calls calls;
    calls << GetText(name_, &name) << GetNumber(address_, &address);
    PutFieldText(name, entry.data(), kNameSize);
    PutU32(entry.data() + kAddressOffset, address);
    return calls.hr;
}

MachineTable::MachineTable() : IDTableRecordset(kMachineIDTable) {}
size_t MachineTable::EntrySize() const { return kMachineIDEntrySize; }

HRESULT MachineTable::BindColumns() {
    Calls calls;
    calls << Bind("Name", &name_) << Bind("IP Address", &ip_address_)
          << Bind("MAC Vendor", &mac_vendor_) << Bind("MAC Adapter", &mac_adapter_)
          << Bind("IPX Network", &ipx_network_) << Bind("Last User", &last_user_)
          << Bind("Source", &source_);
    return calls.hr;
}

HRESULT MachineTable::PutColumns(std::span<const uint8_t> entry) {
    const uint8_t* mac = entry.data() + kMacOffset;
    // The MAC address in wire order, as two 24-bit numbers.
    const uint32_t vendor = uint32_t{mac[0]} << 16 | uint32_t{mac[1]} << 8 | mac[2];
    const uint32_t adapter = uint32_t{mac[3]} << 16 | uint32_t{mac[4]} << 8 | mac[5];
    // Source keeps the low byte of the entry's field, sign-extended into its column.
    const auto source = static_cast<int8_t>(entry[kSourceOffset]);
    Calls calls;
    calls << PutText(name_, FieldText(entry.data(), kNameSize))
          << ip_address_->PutValue(Long(GetU32(entry.data() + kIpOffset)))
          << mac_vendor_->PutValue(Long(vendor)) << mac_adapter_->PutValue(Long(adapter))
          << ipx_network_->PutValue(Long(GetU32(entry.data() + kIpxOffset)))
          << last_user_->PutValue(Long(GetU32(entry.data() + kLastUserOffset)))
          << source_->PutValue(Variant::I2(source));
    return calls.hr;
}

HRESULT MachineTable::GetColumns(std::span<uint8_t> entry) {
    std::string name;
    uint32_t ip = 0, vendor = 0, adapter = 0, ipx = 0, last_user = 0, source = 0;
    Calls calls;
    calls << GetText(name_, &name) << GetNumber(ip_address_, &ip)
          << GetNumber(mac_vendor_, &vendor) << GetNumber(mac_adapter_, &adapter)
          << GetNumber(ipx_network_, &ipx) << GetNumber(last_user_, &last_user)
          << GetNumber(source_, &source);
    PutFieldText(name, entry.data(), kNameSize);
    PutU32(entry.data() + kIpOffset, ip);
    uint8_t* mac = entry.data() + kMacOffset;
    mac[0] = static_cast<uint8_t>(vendor >> 16);
    mac[1] = static_cast<uint8_t>(vendor >> 8);
    mac[2] = static_cast<uint8_t>(vendor);
    mac[3] = static_cast<uint8_t>(adapter >> 16);
    mac[4] = static_cast<uint8_t>(adapter >> 8);
    mac[5] = static_cast<uint8_t>(adapter);
    PutU32(entry.data() + kIpxOffset, ipx);
    PutU32(entry.data() + kLastUserOffset, last_user);
    // The column's low byte.
    PutU32(entry.data() + kSourceOffset, source & 0xFFu);
    return calls.hr;
}

UserTable::UserTable() : IDTableRecordset(kUserIDTable) {}
size_t UserTable::EntrySize() const { return kUserIDEntrySize; }

HRESULT UserTable::BindColumns() { return Bind("Name", &name_); }

HRESULT UserTable::PutColumns(std::span<const uint8_t> entry) {
    return PutText(name_, FieldText(entry.data(), kUserNameSize));
}

HRESULT UserTable::GetColumns(std::span<uint8_t> entry) {
    std::string name;
    const HRESULT hr = GetText(name_, &name);
    PutFieldText(name, entry.data(), kUserNameSize);
    return hr;
}

void CompleteJetMachineEntry(std::span<uint8_t> stored, std::span<const uint8_t> incoming) {
    if (stored.size() < kMachineIDEntrySize || incoming.size() < kMachineIDEntrySize) return;
    if (stored[0] == 0) std::memcpy(stored.data(), incoming.data(), kNameSize);
    for (size_t offset : {kIpOffset, kIpxOffset, kLastUserOffset}) {
        if (GetU32(stored.data() + offset) == 0) {
            PutU32(stored.data() + offset, GetU32(incoming.data() + offset));
        }
    }
    const uint8_t* mac = stored.data() + kMacOffset;
    if (std::all_of(mac, mac + 6, [](uint8_t b) { return b == 0; })) {
        std::memcpy(stored.data() + kMacOffset, incoming.data() + kMacOffset, 6);
    }
}

// ---- VTLJetDatabase ------------------------------------------------------------------------

VTLJetDatabase::VTLJetDatabase(uint32_t version, bool read_only)
    : VTLDatabase(version, read_only) {
    id_tables_ = {&remotes_, &machines_, &users_};
}

VTLJetDatabase::~VTLJetDatabase() { CloseAll(); }

void VTLJetDatabase::CloseAll() {
    remotes_.Close();
    machines_.Close();
    users_.Close();
    access_log_.Close();
    if (database_ != nullptr) database_->Close();
    database_.reset();
}

IDTableRecordset* VTLJetDatabase::IDTable(int table) {
    if (table < 0 || table >= kIDTableCount || !id_tables_[table]->IsOpen()) return nullptr;
    return id_tables_[table];
}

bool VTLJetDatabase::Open(std::string_view directory, std::string_view base_name) {
    if (!VTLDatabase::Open(directory, base_name)) return false;
    jet_file_name_ = BaseName() + ".MDB";
    const std::string path = Directory() + jet_file_name_;

    dao::Engine engine;
    HRESULT hr = engine.OpenDatabase(path, false, IsReadOnly(), "", &database_);
    for (IDTableRecordset* table : {static_cast<IDTableRecordset*>(&remotes_),
                                    static_cast<IDTableRecordset*>(&machines_),
                                    static_cast<IDTableRecordset*>(&users_)}) {
        if (hr == dao::kOk) hr = table->Open(database_, IsReadOnly());
    }
    std::shared_ptr<dao::TableDefs> table_defs;
    std::shared_ptr<dao::TableDef> table_def;
    std::shared_ptr<dao::Fields> fields;
    if (hr == dao::kOk) hr = database_->GetTableDefs(&table_defs);
    if (hr == dao::kOk) hr = table_defs->Item(access_log_.Table(), &table_def);
    if (hr == dao::kOk) hr = table_def->GetFields(&fields);
    if (hr == dao::kOk) {
        SetHasSubject(fields->Count() == static_cast<int>(kAccessLogSubjectColumn + 1));
        access_log_.SetLayout(FileSubVersion(), HasSubject());
        hr = access_log_.Open(database_, IsReadOnly());
    }
    if (hr == dao::kOk) return true;

    LogDaoFailure("Error opening " + path, hr);
    CloseAll();
    // Nothing of a half-opened database replaces the main file.
    SetDiscardChanges(true);
    SetReadOnly();
    return false;
}

bool VTLJetDatabase::ClearIDTable(int table) {
    IDTableRecordset* recordset = IDTable(table);
    return recordset != nullptr && recordset->DeleteAllRows();
}

bool VTLJetDatabase::ReadIDEntry(int table, uint32_t id, std::span<uint8_t> buffer) {
    IDTableRecordset* recordset = IDTable(table);
    if (recordset == nullptr) return false;
    bool found = false;
    const HRESULT hr = recordset->SeekID(id, &found);
    if (hr != dao::kOk) {
        WriteLog(DaoText(hr));
        return false;
    }
    return found && recordset->ReadEntry(buffer);
}

bool VTLJetDatabase::WriteIDEntry(int table, uint32_t id, std::span<const uint8_t> entry) {
    IDTableRecordset* recordset = IDTable(table);
    if (recordset == nullptr) return false;
    if (recordset->AddEntry(entry) == id) return true;
    WriteLog("ID mismatch");
    return false;
}

bool VTLJetDatabase::MergeIDEntry(int table, uint32_t other_id, std::span<const uint8_t> entry) {
    IDTableRecordset* recordset = IDTable(table);
    if (recordset == nullptr || entry.size() < recordset->EntrySize()) return false;
    MergeIDEntrySteps steps;
    HRESULT hr = recordset->HighestID(&steps.highest_id);
    if (hr != dao::kOk) {
        LogDaoFailure("Error merging ID entry", hr);
        return false;
    }
    bool logged = false;
    // Makes the row `id` current; a layer failure or a row that is gone is logged here.
    const auto seek = [&](uint32_t id) {
        bool found = false;
        const HRESULT sought = recordset->SeekID(id, &found);
        if (sought != dao::kOk) {
            LogDaoFailure("Error merging ID entry", sought);
            logged = true;
            return false;
        }
        if (!found) {
            WriteLog("Internal error - ID not found");
            logged = true;
        }
        return found;
    };
    const uint32_t highest = steps.highest_id;
    steps.read = [&](uint32_t id, std::span<uint8_t> out) {
        return seek(id) && recordset->ReadEntry(out);
    };
    steps.write = [&](uint32_t id, std::span<const uint8_t> in) {
        if (id > highest) return recordset->AddEntry(in) == id;
        return seek(id) && recordset->EditEntry(in);
    };
    steps.complete_machine = CompleteJetMachineEntry;
    errno = 0;
    const MergeIDOutcome outcome = MergeIDEntryByRule(table, other_id, entry, steps);
    if (outcome == MergeIDOutcome::kCompleteFailed && !logged) {
        LogSystemError(kModule, kLineCompleteMachine, LastSystemError());
    }
    return Succeeded(outcome);
}

uint32_t VTLJetDatabase::AddIDEntry(int table, std::span<const uint8_t> entry) {
    IDTableRecordset* recordset = IDTable(table);
    return recordset != nullptr ? recordset->AddEntry(entry) : 0;
}

std::string VTLJetDatabase::GetIDTableName(int table) {
    if (table < 0 || table >= kIDTableCount) return "ERROR";
    return id_tables_[table]->GetDefaultSQL();
}

uint32_t VTLJetDatabase::GetIDTableCount(int table) {
    IDTableRecordset* recordset = IDTable(table);
    uint32_t highest = 0;
    if (recordset == nullptr) return 0;
    if (const HRESULT hr = recordset->HighestID(&highest); hr != dao::kOk) {
        WriteLog(DaoText(hr));
        return 0;
    }
    return highest;
}

bool VTLJetDatabase::ClearAccessLog() { return access_log_.DeleteAllRows(); }

bool VTLJetDatabase::ReadAccessLog(records::AccessLogRecord* record) {
    dao::Recordset* recordset = access_log_.recordset();
    if (recordset == nullptr) return false;
    bool eof = true;
    HRESULT hr = recordset->IsEOF(&eof);
    if (hr == dao::kOk && eof) return false;
    if (hr == dao::kOk && !access_log_.ReadCurrent(record)) return false;
    if (hr == dao::kOk) hr = recordset->MoveNext();
    if (hr == dao::kOk) return true;
    LogDaoFailure("Error reading Access Log entry", hr);
    return false;
}

bool VTLJetDatabase::WriteAccessLog(const records::AccessLogRecord& record) {
    return access_log_.AddRecord(record);
}

bool VTLJetDatabase::MergeAccessLog(const records::AccessLogRecord& record) {
    records::AccessLogRecord merged = record;
    merged.source = RewriteMergedEndpoint(record.source);
    merged.destination = RewriteMergedEndpoint(record.destination);
    return access_log_.AddRecord(merged);
}

std::string VTLJetDatabase::GetAccessLogName() { return access_log_.GetDefaultSQL(); }

uint32_t VTLJetDatabase::GetProgressPos() {
    dao::Recordset* recordset = access_log_.recordset();
    float percent = 0.0f;
    if (recordset == nullptr || recordset->GetPercentPosition(&percent) != dao::kOk) {
        dao::ClearErrorInfo();
        return 0;
    }
    return static_cast<uint32_t>(percent);
}

bool VTLJetDatabase::EnableSubject() {
    if (HasSubject()) return true;
    if (database_ == nullptr) return false;
    std::shared_ptr<dao::TableDefs> table_defs;
    std::shared_ptr<dao::TableDef> table_def;
    std::shared_ptr<dao::Fields> fields;
    std::shared_ptr<dao::Field> field;
    Calls calls;
    calls << database_->GetTableDefs(&table_defs);
    if (calls.hr == dao::kOk) calls << table_defs->Item(access_log_.Table(), &table_def);
    if (calls.hr == dao::kOk) calls << table_def->GetFields(&fields);
    const AccessLogColumn& subject = AccessLogColumns()[kAccessLogSubjectColumn];
    if (calls.hr == dao::kOk) {
        calls << table_def->CreateField(subject.name, subject.type, Variant::I4(subject.size),
                                        dao::kDbUpdatableField, &field);
    }
    if (calls.hr == dao::kOk) calls << field->PutAllowZeroLength(true) << fields->Append(field);
    if (calls.hr != dao::kOk) {
        LogDaoFailure("Error adding Access Log column", calls.hr);
        return false;
    }
    SetHasSubject(true);
    // The open recordset takes the new column, so that the rows written from now on carry it.
    access_log_.SetLayout(FileSubVersion(), true);
    const HRESULT hr = access_log_.Open(database_, IsReadOnly());
    if (hr != dao::kOk) {
        LogDaoFailure("Error opening " + Directory() + jet_file_name_, hr);
        return false;
    }
    return true;
}

bool VTLJetDatabase::Exists() {
    return fs::FileExists(Directory() + BaseName() + ".MDB");
}

bool VTLJetDatabase::CopyTo(std::string_view directory, std::string_view base_name) {
    const std::string target = std::string(directory) + std::string(base_name) + ".MDB";
    // The rows of this object's open batch belong in the copy.
    HRESULT hr = database_ != nullptr ? database_->Flush() : dao::kOk;
    if (hr == dao::kOk) {
        hr = dao::CopyDatabaseFile(Directory() + BaseName() + ".MDB", target, false);
    }
    if (hr != dao::kOk) {
        LogDaoFailure("Copying file to " + target, hr);
        return false;
    }
    return VTLDatabase::CopyTo(directory, base_name);
}

}  // namespace dblib
