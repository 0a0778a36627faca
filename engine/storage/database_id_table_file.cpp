#include "engine/storage/database_id_table_file.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "engine/core/engine_log.h"
#include "platform/dao/dao_types.h"

namespace engine {
namespace dao = platform::dao;

namespace {

constexpr char kSource[] = "idfile";

template <typename Row>
struct TableOf;
template <>
struct TableOf<RemoteRecord> {
    static constexpr char kName[] = "RemoteID";
    static constexpr int kColumns = 3;  // ID, Name, Address
};
template <>
struct TableOf<MachineRecord> {
    static constexpr char kName[] = "MachineID";
    // ID, Name, IP Address, MAC Vendor, MAC Adapter, IPX Network, Last User, Source
    static constexpr int kColumns = 8;
};
template <>
struct TableOf<UserRecord> {
    static constexpr char kName[] = "UserID";
    static constexpr int kColumns = 2;  // ID, Name
};

// The Source column is added by the database object when the table is opened for writing; a
// table read before that has none and its rows read Source 0.
constexpr int kOptionalSourceColumn = 7;

int32_t IntOf(const Variant& value) { return value.IsNull() || value.IsEmpty() ? 0 : value.AsInt(); }

std::string TextOf(const Variant& value) {
    return value.type() == dao::VarType::Text ? value.AsText() : std::string();
}

// Copies a stored name into a field: as many bytes as the field holds, so that a name too long
// for it is left without its NUL for the caller to find.
template <size_t N>
void CopyWhole(char (&field)[N], const std::string& name) {
    std::memcpy(field, name.data(), std::min(N, name.size()));
}

uint32_t Bytes24(const uint8_t* b) { return (uint32_t{b[0]} << 16) | (uint32_t{b[1]} << 8) | b[2]; }

void SetBytes24(uint8_t* b, uint32_t value) {
    b[0] = static_cast<uint8_t>(value >> 16);
    b[1] = static_cast<uint8_t>(value >> 8);
    b[2] = static_cast<uint8_t>(value);
}

int32_t Signed(uint32_t value) { return static_cast<int32_t>(value); }

std::mutex& IdentityDatabaseLock() {
    static std::mutex lock;
    return lock;
}

std::shared_ptr<dao::Database>& IdentityDatabase() {
    static std::shared_ptr<dao::Database> database;
    return database;
}

}  // namespace

template <typename Row>
DatabaseIDTableFile<Row>::~DatabaseIDTableFile() = default;

template <typename Row>
bool DatabaseIDTableFile<Row>::Open(bool read_only) {
    recordset_.Close();
    for (DaoField& column : columns_) column.Reset();
    column_count_ = 0;
    highest_ = 0;
    try {
        std::shared_ptr<dao::Recordset> opened;
        HRESULT hr = database_ == nullptr
                         ? kDaoEmptyHolder
                         : database_->OpenRecordset(
                               TableOf<Row>::kName, dao::kOpenTable,
                               read_only ? dao::kReadOnlyOption : dao::kDenyWrite,
                               read_only ? dao::kLockReadOnly : dao::kLockPessimistic, &opened);
        if (hr == dao::kOk) hr = recordset_.Attach(std::move(opened));
        if (hr == dao::kOk) hr = recordset_->PutIndex(kIndexID);
        if (hr != dao::kOk) {
            LogDaoError(kSource, __LINE__, hr);
            return false;
        }
        int columns = TableOf<Row>::kColumns;
        if (columns > kOptionalSourceColumn && recordset_.fields()->Count() <= kOptionalSourceColumn)
            columns = kOptionalSourceColumn;
        for (int i = 0; i < columns; ++i) {
            if (!recordset_.BindField(columns_[i], Variant::I4(i))) return false;  // logged
        }
        column_count_ = columns;

        hr = recordset_->MoveLast();
        if (hr == dao::kOk) {
            highest_ = static_cast<uint32_t>(IntOf(columns_[0].GetValue()));
        } else if (hr != dao::kNoCurrentRecord) {
            LogDaoError(kSource, __LINE__, hr);
            return false;
        }
        return true;
    } catch (const ComError& e) {
        LogComError(kSource, __LINE__, e);
        return false;
    }
}

template <typename Row>
bool DatabaseIDTableFile<Row>::Seek(uint32_t number) {
    const HRESULT hr = recordset_.IsEmpty()
                           ? kDaoEmptyHolder
                           : recordset_->Seek("=", {Variant::I4(Signed(number))});
    if (hr != dao::kOk) throw ComError(hr);
    bool no_match = true;
    const HRESULT checked = recordset_->NoMatch(&no_match);
    if (checked != dao::kOk) throw ComError(checked);
    return !no_match;
}

template <typename Row>
bool DatabaseIDTableFile<Row>::Read(uint32_t number, Row& row) {
    std::memset(&row, 0, sizeof row);
    if (number > highest_) return false;
    try {
        if (!Seek(number)) return false;
        Fill(row);
        return true;
    } catch (const ComError& e) {
        std::memset(&row, 0, sizeof row);
        LogComError(kSource, __LINE__, e);
        return false;
    }
}

template <typename Row>
bool DatabaseIDTableFile<Row>::Write(uint32_t number, const Row& row) {
    try {
        const bool found = Seek(number);
        HRESULT hr = found ? recordset_->Edit() : recordset_->AddNew();
        if (hr != dao::kOk) {
            LogDaoError(kSource, __LINE__, hr);
            return false;
        }
        try {
            Store(number, row);
        } catch (const ComError& e) {
            recordset_->CancelUpdate();
            LogComError(kSource, __LINE__, e);
            return false;
        }
        hr = recordset_->Update();
        if (hr != dao::kOk) {
            LogDaoError(kSource, __LINE__, hr);
            return false;
        }
        if (number > highest_) highest_ = number;
        // The row joins the open batch; whatever names its number is stored after it, so it
        // commits with or before that (identity_write_queue.h).
        return true;
    } catch (const ComError& e) {
        LogComError(kSource, __LINE__, e);
        return false;
    }
}

template <>
void DatabaseIDTableFile<RemoteRecord>::Fill(RemoteRecord& row) const {
    CopyWhole(row.name, TextOf(columns_[1].GetValue()));
    row.address = static_cast<uint32_t>(IntOf(columns_[2].GetValue()));
}

template <>
void DatabaseIDTableFile<MachineRecord>::Fill(MachineRecord& row) const {
    CopyWhole(row.name, TextOf(columns_[1].GetValue()));
    row.ip_address = static_cast<uint32_t>(IntOf(columns_[2].GetValue()));
    SetBytes24(row.mac, static_cast<uint32_t>(IntOf(columns_[3].GetValue())));
    SetBytes24(row.mac + 3, static_cast<uint32_t>(IntOf(columns_[4].GetValue())));
    row.ipx_network = static_cast<uint32_t>(IntOf(columns_[5].GetValue()));
    row.last_user = static_cast<uint32_t>(IntOf(columns_[6].GetValue()));
    row.source = column_count_ > kOptionalSourceColumn
                     ? static_cast<int16_t>(IntOf(columns_[7].GetValue()))
                     : 0;
}

template <>
void DatabaseIDTableFile<UserRecord>::Fill(UserRecord& row) const {
    SetRowName(row.name, TextOf(columns_[1].GetValue()));
}

template <>
void DatabaseIDTableFile<RemoteRecord>::Store(uint32_t number, const RemoteRecord& row) {
    columns_[0].SetValue(Variant::I4(Signed(number)));
    columns_[1].SetValue(Variant::Text(std::string(RowName(row.name))));
    columns_[2].SetValue(Variant::I4(Signed(row.address)));
}

template <>
void DatabaseIDTableFile<MachineRecord>::Store(uint32_t number, const MachineRecord& row) {
    const uint32_t vendor = Bytes24(row.mac);
    const uint32_t adapter = Bytes24(row.mac + 3);
    DebugTrace("%02X-%02X-%02X-%02X-%02X-%02X = %06X %06X", row.mac[0], row.mac[1], row.mac[2],
               row.mac[3], row.mac[4], row.mac[5], vendor, adapter);
    columns_[0].SetValue(Variant::I4(Signed(number)));
    columns_[1].SetValue(Variant::Text(std::string(RowName(row.name))));
    columns_[2].SetValue(Variant::I4(Signed(row.ip_address)));
    columns_[3].SetValue(Variant::I4(Signed(vendor)));
    columns_[4].SetValue(Variant::I4(Signed(adapter)));
    columns_[5].SetValue(Variant::I4(Signed(row.ipx_network)));
    columns_[6].SetValue(Variant::I4(Signed(row.last_user)));
    if (column_count_ > kOptionalSourceColumn) columns_[7].SetValue(Variant::I2(row.source));
}

template <>
void DatabaseIDTableFile<UserRecord>::Store(uint32_t number, const UserRecord& row) {
    columns_[0].SetValue(Variant::I4(Signed(number)));
    columns_[1].SetValue(Variant::Text(std::string(RowName(row.name))));
}

template class DatabaseIDTableFile<RemoteRecord>;
template class DatabaseIDTableFile<MachineRecord>;
template class DatabaseIDTableFile<UserRecord>;

void SetIdentityDatabase(const DaoDatabase& database) {
    std::lock_guard guard(IdentityDatabaseLock());
    IdentityDatabase() = database.shared();
}

IDTableFileCalls DatabaseIDTableFileCalls() {
    auto current = [] {
        std::lock_guard guard(IdentityDatabaseLock());
        return IdentityDatabase();
    };
    return IDTableFileCalls{
        [current](const std::string&) {
            return std::make_unique<DatabaseIDTableFile<RemoteRecord>>(current());
        },
        [current](const std::string&) {
            return std::make_unique<DatabaseIDTableFile<MachineRecord>>(current());
        },
        [current](const std::string&) {
            return std::make_unique<DatabaseIDTableFile<UserRecord>>(current());
        },
    };
}

}  // namespace engine
