#include "dblib/vtldbase_schema.h"

#include <filesystem>
#include <vector>

namespace dblib {
namespace dao = platform::dao;

namespace {

struct Column {
    const char* name;
    int type;
    int size;  // text columns only
};

// The columns in the order the engine reaches them. Identity numbers and addresses are 32-bit.
const std::vector<Column> kRemoteColumns = {
    {"ID", dao::kDbLong, 0}, {"Name", dao::kDbText, 40}, {"Address", dao::kDbLong, 0}};
const std::vector<Column> kMachineColumns = {
    {"ID", dao::kDbLong, 0},          {"Name", dao::kDbText, 40},
    {"IP Address", dao::kDbLong, 0},  {"MAC Vendor", dao::kDbLong, 0},
    {"MAC Adapter", dao::kDbLong, 0}, {"IPX Network", dao::kDbLong, 0},
    {"Last User", dao::kDbLong, 0},   {"Source", dao::kDbInteger, 0}};
const std::vector<Column> kUserColumns = {{"ID", dao::kDbLong, 0}, {"Name", dao::kDbText, 16}};

dao::Variant SizeOf(const Column& column) {
    return column.type == dao::kDbText ? dao::Variant::I4(column.size)
                                       : dao::Variant::Error(dao::kParamNotFound);
}

dao::HRESULT CreateTable(dao::Database& database, dao::TableDefs& table_defs, const char* name,
                         const std::vector<Column>& columns) {
    std::shared_ptr<dao::TableDef> existing;
    if (table_defs.Item(name, &existing) == dao::kOk) return dao::kOk;

    std::shared_ptr<dao::TableDef> table;
    dao::HRESULT hr = database.CreateTableDef(name, 0, "", "", &table);
    std::shared_ptr<dao::Fields> fields;
    if (hr == dao::kOk) hr = table->GetFields(&fields);
    for (const Column& column : columns) {
        std::shared_ptr<dao::Field> field;
        if (hr == dao::kOk) hr = table->CreateField(column.name, column.type, SizeOf(column), &field);
        if (hr == dao::kOk && column.type == dao::kDbText) field->set_allow_zero_length(true);
        if (hr == dao::kOk) hr = fields->Append(field);
    }

    std::shared_ptr<dao::Index> index;
    std::shared_ptr<dao::IndexFields> index_fields;
    std::shared_ptr<dao::Field> index_field;
    if (hr == dao::kOk) hr = table->CreateIndex(kIDIndex, &index);
    if (hr == dao::kOk) hr = index->GetFields(&index_fields);
    if (hr == dao::kOk) hr = index->CreateField("ID", dao::kDbLong, SizeOf(columns[0]), &index_field);
    if (hr == dao::kOk) hr = index_fields->Append(index_field);
    if (hr == dao::kOk) {
        index->PutPrimary(true);
        index->PutRequired(true);
        index->PutUnique(true);
        index->PutIgnoreNulls(true);
    }
    std::shared_ptr<dao::Indexes> indexes;
    if (hr == dao::kOk) hr = table->GetIndexes(&indexes);
    if (hr == dao::kOk) hr = indexes->Append(index);
    if (hr == dao::kOk) hr = table_defs.Append(table);
    return hr;
}

}  // namespace

dao::HRESULT CreateIdentityTables(dao::Database& database) {
    std::shared_ptr<dao::TableDefs> table_defs;
    dao::HRESULT hr = database.GetTableDefs(&table_defs);
    if (hr == dao::kOk) hr = CreateTable(database, *table_defs, kRemoteIDTable, kRemoteColumns);
    if (hr == dao::kOk) hr = CreateTable(database, *table_defs, kMachineIDTable, kMachineColumns);
    if (hr == dao::kOk) hr = CreateTable(database, *table_defs, kUserIDTable, kUserColumns);
    if (hr == dao::kOk) hr = database.Flush();
    return hr;
}

dao::HRESULT CreateDatabase(const std::string& path) {
    dao::Engine engine;
    std::shared_ptr<dao::Database> database;
    dao::HRESULT hr = std::filesystem::exists(path)
                          ? engine.OpenDatabase(path, false, false, "", &database)
                          : engine.CreateDatabase(path, ";LANGID=0x0409;CP=1252;COUNTRY=0",
                                                  dao::Variant::Error(dao::kParamNotFound),
                                                  &database);
    if (hr != dao::kOk) return hr;
    hr = CreateIdentityTables(*database);
    const dao::HRESULT closed = database->Close();
    return hr != dao::kOk ? hr : closed;
}

}  // namespace dblib
