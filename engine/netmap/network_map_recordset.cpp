#include "engine/netmap/network_map_recordset.h"

#include <memory>
#include <string>

#include "dblib/network_map_schema.h"
#include "engine/core/db_time.h"
#include "engine/core/engine_strings.h"
#include "engine/core/time_now.h"
#include "engine/storage/engine_database.h"

namespace engine {

namespace {

namespace dao = platform::dao;
using dao::VarType;

constexpr char kSource[] = "zoravev";
constexpr unsigned kQueryTextString = 1060;
constexpr size_t kQueryTextLimit = 511;
constexpr HRESULT kNoQueryDef = static_cast<HRESULT>(0x800A0BC3u);
constexpr int kTableRecordset = 1;
constexpr int kPessimistic = 2;
constexpr int kForwardOnly = 8;
constexpr int kReadOnlyLock = 4;

enum Column : size_t { kTimestamp, kFrom, kTo, kDistance, kDelay, kSourceColumn, kDest };

const Variant& Ordinal(size_t column) {
    static const Variant* const kOrdinals[] = {
        &kMapColumnTimestamp, &kMapColumnFrom,   &kMapColumnTo,  &kMapColumnDistance,
        &kMapColumnDelay,     &kMapColumnSource, &kMapColumnDest};
    return *kOrdinals[column];
}

Variant Long(uint32_t value) { return Variant::I4(static_cast<int32_t>(value)); }

std::string QueryText() {
    const auto text = EngineStringText(kQueryTextString);
    const std::string_view chosen = text ? *text : dblib::kQueryNetworkMapText;
    return std::string(chosen.substr(0, kQueryTextLimit));
}

// Hands the table definition to the collection, which keeps it beside the holder's reference.
std::shared_ptr<dao::TableDef> Shared(const DaoTableDef& table_def) {
    return std::shared_ptr<dao::TableDef>(table_def.get(), [keep = table_def](dao::TableDef*) {});
}

bool CreateTableWhenMissing(DaoDatabase& database) {
    std::shared_ptr<dao::TableDefs> table_defs;
    HRESULT hr = database.IsEmpty() ? kDaoEmptyHolder : database->GetTableDefs(&table_defs);
    std::shared_ptr<dao::TableDef> existing;
    if (hr == dao::kOk) hr = table_defs->Item(dblib::kNetworkMapTable, &existing);
    if (hr == dao::kOk) return true;
    if (hr != dao::kItemNotFound) {
        LogDaoError(kSource, __LINE__, hr);
        return false;
    }
    DaoTableDef table_def;
    hr = database.CreateTableDef(dblib::kNetworkMapTable, 0, nullptr, nullptr, table_def);
    if (hr != dao::kOk) {
        LogDaoError(kSource, __LINE__, hr);
        return false;
    }
    if (!DefineNetworkMapFields(table_def)) return false;
    hr = table_defs->Append(Shared(table_def));
    if (hr != dao::kOk) {
        LogDaoError(kSource, __LINE__, hr);
        return false;
    }
    return true;
}

}  // namespace

bool DefineNetworkMapFields(DaoTableDef& table_def) {
    for (const dblib::NetworkMapColumn& c : dblib::NetworkMapColumns()) {
        const bool ok = c.indexed ? table_def.AddIndexedField(c.name, false, c.type, c.size)
                                  : table_def.AddField(c.name, c.type, c.size);
        if (!ok) return false;
    }
    return true;
}

void NetworkMapRecordset::UnbindFields() {
    for (DaoField& field : fields_) field.Reset();
}

DaoField& NetworkMapRecordset::Bound(size_t column) {
    BindField(fields_[column], Ordinal(column));
    return fields_[column];
}

int32_t NetworkMapRecordset::Number(size_t column, VarType type) {
    DaoField& field = Bound(column);
    if (field.IsEmpty()) return 0;
    const Variant value = field.GetValue();  // a failed read reaches the caller
    if (value.type() != type) return 0;
    return type == VarType::I2 ? value.AsI2() : value.AsInt();
}

bool NetworkMapRecordset::GetFields(NetworkMapRow& row) {
    row.timestamp = static_cast<uint32_t>(Number(kTimestamp, VarType::I4));
    row.from = static_cast<uint32_t>(Number(kFrom, VarType::I4));
    row.to = static_cast<uint32_t>(Number(kTo, VarType::I4));
    row.distance = static_cast<int16_t>(Number(kDistance, VarType::I2));
    row.delay = Number(kDelay, VarType::I4);
    row.source = static_cast<uint32_t>(Number(kSourceColumn, VarType::I4));
    row.dest = static_cast<uint32_t>(Number(kDest, VarType::I4));
    return true;
}

bool NetworkMapRecordset::AddRecord(const NetworkMapRow& row) {
    std::lock_guard<std::mutex> guard(lock_);
    const HRESULT added = IsEmpty() ? kDaoEmptyHolder : get()->AddNew();
    if (added != dao::kOk) {
        LogDaoError(kSource, __LINE__, added);
        return false;
    }
    const Variant values[] = {Long(row.timestamp), Long(row.from),        Long(row.to),
                              Variant::I2(row.distance), Variant::I4(row.delay),
                              Long(row.source),    Long(row.dest)};
    try {
        for (size_t column = 0; column < std::size(values); ++column) {
            DaoField& field = Bound(column);
            if (field.IsEmpty()) throw ComError(kDaoEmptyHolder);
            field.SetValue(values[column]);
        }
    } catch (const ComError& e) {
        LogDaoError(kSource, __LINE__, e.Error());
        get()->CancelUpdate(dao::kUpdateRegular);
        return false;
    }
    const HRESULT updated = get()->Update(dao::kUpdateRegular, false);
    if (updated != dao::kOk) {
        LogDaoError(kSource, __LINE__, updated);
        get()->CancelUpdate(dao::kUpdateRegular);
        return false;
    }
    return true;
}

bool NetworkMapRecordset::Purge(int days) {
    TimeValue cut(GetTimeNow());
    for (int day = 0; day < days; ++day) cut.PrevDay();
    const auto cut_off = static_cast<int32_t>(cut.value());

    std::lock_guard<std::mutex> guard(lock_);
    if (IsEmpty()) return false;
    try {
        HRESULT hr = get()->MoveFirst();
        if (hr == dao::kNoCurrentRecord) return true;  // no row
        if (hr != dao::kOk) {
            LogDaoError(kSource, __LINE__, hr);
            return false;
        }
        while (!IsEOF()) {
            if (Number(kTimestamp, VarType::I4) < cut_off) {
                hr = get()->Delete();
                if (hr != dao::kOk) LogDaoError(kSource, __LINE__, hr);
            }
            hr = get()->MoveNext();
            if (hr != dao::kOk && hr != dao::kNoCurrentRecord) {
                LogDaoError(kSource, __LINE__, hr);
                break;
            }
        }
        return true;
    } catch (const ComError& e) {
        LogDaoError(kSource, __LINE__, e.Error());
        return false;
    }
}

NetworkMapRecordset& TheNetworkMapRecordset() {
    // Empty whenever the engine's database is closed, so its end at unload touches nothing.
    static NetworkMapRecordset recordset;
    return recordset;
}

bool OpenNetworkMapTable(DaoDatabase& database, bool read_only) {
    if (!read_only && !CreateTableWhenMissing(database)) return false;
    NetworkMapRecordset& recordset = TheNetworkMapRecordset();
    CloseNetworkMapTable();
    const HRESULT hr = database.OpenRecordset(recordset, dblib::kNetworkMapTable, kTableRecordset,
                                              0, kPessimistic);
    // A read-only engine stores no route, so a database without the table still serves it; the
    // recordset stays closed and the network-map report finds no table.
    if (hr == dao::kItemNotFound && read_only) return true;
    if (hr != dao::kOk) {
        LogDaoError(kSource, __LINE__, hr);
        return false;
    }
    return true;
}

void CloseNetworkMapTable() {
    // A field still bound would keep the database (and its writer) alive past the engine's close.
    NetworkMapRecordset& recordset = TheNetworkMapRecordset();
    recordset.Close();
    recordset.UnbindFields();
    recordset.fields().Reset();
    recordset.Reset();
}

bool RunQueryNetworkMap(const DaoDatabase& database, uint32_t start, uint32_t stop,
                        uint32_t source, uint32_t destination, NetworkMapRecordset& result) {
    DaoQueryDef query;
    HRESULT hr = database.IsEmpty() ? kDaoEmptyHolder : database.OpenQueryDef(query, dblib::kQueryNetworkMap);
    if (hr == kNoQueryDef) {
        std::shared_ptr<dao::QueryDef> created;
        hr = database->CreateQueryDef(dblib::kQueryNetworkMap, QueryText(), &created);
        if (hr == dao::kOk) hr = query.Attach(created);
    }
    if (hr != dao::kOk) {
        LogDaoError(kSource, __LINE__, hr);
        query.Close();
        return false;
    }
    bool ok = false;
    try {
        DaoParameters& parameters = query.parameters();
        parameters.Item(kParamStart).SetValue(Long(start));
        parameters.Item(kParamStop).SetValue(Long(stop));
        parameters.Item(kParamSrc).SetValue(Long(source));
        parameters.Item(kParamDst).SetValue(Long(destination));
        result.UnbindFields();
        ok = query.OpenRecordset(result, kForwardOnly, 0, kReadOnlyLock);
    } catch (const ComError& e) {
        LogComError(kSource, __LINE__, e);
        ok = false;
    }
    query.Close();
    return ok;
}

bool RunQueryNetworkMap(uint32_t start, uint32_t stop, uint32_t source, uint32_t destination,
                        NetworkMapRecordset& result) {
    return RunQueryNetworkMap(TheEngineDatabase().database(), start, stop, source, destination,
                              result);
}

}  // namespace engine
