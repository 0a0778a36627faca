#include "dblib/access_log_schema.h"

#include "platform/dao/dao_types.h"

namespace dblib {

namespace {

using platform::dao::kDbInteger;
using platform::dao::kDbLong;
using platform::dao::kDbText;

constexpr AccessLogColumn kColumns[] = {
    {"Time", kDbLong, -1, true},          {"SrcUser", kDbInteger, -1, false},
    {"SrcMachine", kDbInteger, -1, false}, {"SrcRemote", kDbLong, -1, false},
    {"DestUser", kDbInteger, -1, false},   {"DestMachine", kDbInteger, -1, false},
    {"DestRemote", kDbLong, -1, false},    {"URL", kDbText, 255, false},
    {"Volume", kDbLong, -1, false},        {"Duration", kDbLong, -1, false},
    {"Type", kDbInteger, -1, false},       {"Subtype", kDbInteger, -1, false},
    {"Subject", kDbText, 255, false},
};
static_assert(std::size(kColumns) == kAccessLogSubjectColumn + 1);

}  // namespace

std::span<const AccessLogColumn> AccessLogColumns() { return kColumns; }

platform::dao::HRESULT CreateAccessLogTable(platform::dao::Database& database, bool subject) {
    namespace dao = platform::dao;
    std::shared_ptr<dao::TableDef> table;
    dao::HRESULT hr = database.CreateTableDef(kAccessLogTable, 0, "", "", &table);
    std::shared_ptr<dao::Fields> fields;
    std::shared_ptr<dao::Indexes> indexes;
    if (hr == dao::kOk) hr = table->GetFields(&fields);
    if (hr == dao::kOk) hr = table->GetIndexes(&indexes);
    for (size_t i = 0; i < std::size(kColumns) && hr == dao::kOk; ++i) {
        if (i == kAccessLogSubjectColumn && !subject) break;
        const AccessLogColumn& c = kColumns[i];
        const dao::Variant size = c.size < 0 ? dao::Variant::Error(dao::kParamNotFound)
                                             : dao::Variant::I4(c.size);
        std::shared_ptr<dao::Field> field;
        hr = table->CreateField(c.name, c.type, size, &field);
        if (hr == dao::kOk && c.type == kDbText) hr = field->PutAllowZeroLength(true);
        if (hr == dao::kOk) hr = fields->Append(field);
        if (hr != dao::kOk || !c.indexed) continue;
        // An index of its own name on the one column; not unique: many accesses share a second.
        std::shared_ptr<dao::Index> index;
        std::shared_ptr<dao::IndexFields> index_fields;
        std::shared_ptr<dao::Field> index_field;
        hr = table->CreateIndex(c.name, &index);
        if (hr == dao::kOk) hr = index->GetFields(&index_fields);
        if (hr == dao::kOk) hr = index->CreateField(c.name, c.type, size, &index_field);
        if (hr == dao::kOk) hr = index_fields->Append(index_field);
        if (hr == dao::kOk) hr = indexes->Append(index);
    }
    std::shared_ptr<dao::TableDefs> table_defs;
    if (hr == dao::kOk) hr = database.GetTableDefs(&table_defs);
    if (hr == dao::kOk) hr = table_defs->Append(table);
    return hr;
}

}  // namespace dblib
