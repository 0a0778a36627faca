#include "platform/dao/database.h"

#include <cctype>

#include "platform/dao/database_core.h"
#include "platform/dao/schema.h"

namespace platform::dao {

namespace {

constexpr char kSource[] = "DAO.Database";

bool LooksLikeSelect(const std::string& source) {
    std::size_t i = 0;
    while (i < source.size() && std::isspace(static_cast<unsigned char>(source[i]))) ++i;
    return SameName(source.substr(i, 6), "select") || SameName(source.substr(i, 10), "parameters");
}

}  // namespace

HRESULT Engine::OpenDatabase(const std::string& name, bool exclusive, bool read_only,
                             const std::string& /*connect*/, std::shared_ptr<Database>* out) {
    auto core = std::make_shared<DatabaseCore>(name, read_only, options_);
    if (HRESULT hr = core->Open(exclusive); hr != kOk) return hr;
    ClearErrorInfo();
    *out = std::make_shared<Database>(std::move(core));
    return kOk;
}

HRESULT Engine::CreateDatabase(const std::string& name, const std::string& /*locale*/,
                               const Variant& /*option*/, std::shared_ptr<Database>* out) {
    auto core = std::make_shared<DatabaseCore>(name, false, options_);
    if (HRESULT hr = core->Create(); hr != kOk) return hr;
    ClearErrorInfo();
    *out = std::make_shared<Database>(std::move(core));
    return kOk;
}

Database::~Database() { Close(); }

HRESULT Database::Close() {
    core_->Close();
    return kOk;
}

const std::string& Database::Name() const { return core_->name(); }

bool Database::ReadOnly() const { return core_->read_only(); }

HRESULT Database::GetTableDefs(std::shared_ptr<TableDefs>* out) const {
    std::unique_lock<std::mutex> lk;
    if (HRESULT hr = core_->Lock(&lk, kSource); hr != kOk) return hr;
    *out = std::make_shared<TableDefs>(core_);
    return kOk;
}

HRESULT Database::OpenRecordset(const std::string& source, int type, int options, int lock_edit,
                                std::shared_ptr<Recordset>* out) const {
    if (HRESULT hr = CheckRecordsetArguments(type, options, lock_edit, kSource); hr != kOk) {
        return hr;
    }
    if (type == kOpenTable) return OpenTableRecordset(core_, source, options, lock_edit, out);

    std::string stored;
    {
        std::unique_lock<std::mutex> lk;
        if (HRESULT hr = core_->Lock(&lk, kSource); hr != kOk) return hr;
        if (FindTable(core_->writer(), source, &stored) == kOk) {
            lk.unlock();
            return OpenQueryRecordset(
                core_, "SELECT * FROM " + QuoteIdentifier(stored), {}, out);
        }
    }
    std::shared_ptr<QueryDef> query;
    HRESULT hr = LooksLikeSelect(source) ? QueryDef::Create(core_, "", source, &query)
                                         : QueryDef::Open(core_, source, &query);
    if (hr == kObjectNotFound) {
        return Fail(kItemNotFound, kSource,
                    "Item not found in this collection: no table or query '" + source + "'.");
    }
    if (hr != kOk) return hr;
    return query->OpenRecordset(type, options, lock_edit, out);
}

HRESULT Database::CreateTableDef(const std::string& name, int /*attributes*/,
                                 const std::string& source_table, const std::string& connect,
                                 std::shared_ptr<TableDef>* out) const {
    if (name.empty() || name.find('\0') != std::string::npos || !source_table.empty() ||
        !connect.empty()) {
        return Fail(kInvalidArgument, kSource);
    }
    std::unique_lock<std::mutex> lk;
    if (HRESULT hr = core_->Lock(&lk, kSource); hr != kOk) return hr;
    *out = TableDef::New(core_, name);
    return kOk;
}

HRESULT Database::OpenQueryDef(const std::string& name, std::shared_ptr<QueryDef>* out) const {
    return QueryDef::Open(core_, name, out);
}

HRESULT Database::CreateQueryDef(const std::string& name, const std::string& sql,
                                 std::shared_ptr<QueryDef>* out) const {
    return QueryDef::Create(core_, name, sql, out);
}

HRESULT Database::Flush() const {
    std::unique_lock<std::mutex> lk;
    if (HRESULT hr = core_->Lock(&lk, kSource); hr != kOk) return hr;
    return core_->CommitBatch();
}

}  // namespace platform::dao
