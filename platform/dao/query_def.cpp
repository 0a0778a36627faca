#include "platform/dao/query_def.h"

#include "platform/dao/database_core.h"
#include "platform/dao/schema.h"

namespace platform::dao {

namespace {
constexpr char kSource[] = "DAO.QueryDef";
}

HRESULT Parameter::GetValue(Variant* value) const {
    *value = state_->values[index_];
    return kOk;
}

HRESULT Parameter::PutValue(const Variant& value) {
    Variant converted;
    if (ConvertTo(value, Type(), &converted) != kOk) return Fail(kTypeConversion, "DAO.Parameter");
    state_->values[index_] = value.IsEmpty() ? value : converted;
    return kOk;
}

HRESULT Parameters::Item(const Variant& index, std::shared_ptr<Parameter>* out) const {
    for (std::size_t i = 0; i < state_->declared.size(); ++i) {
        const bool hit =
            (index.type() == VarType::Text && SameName(state_->declared[i].name, index.AsText())) ||
            ((index.type() == VarType::I2 || index.type() == VarType::I4) &&
             index.AsInt() == static_cast<int>(i));
        if (hit) {
            *out = std::make_shared<Parameter>(state_, i);
            return kOk;
        }
    }
    return Fail(kItemNotFound, "DAO.Parameters",
                "Item not found in this collection: no parameter '" + index.AsText() + "'.");
}

HRESULT QueryDef::SetText(const std::string& sql) {
    JetQuery query;
    if (HRESULT hr = TranslateJetQuery(sql, &query); hr != kOk) return hr;
    sql_ = sql;
    query_ = std::move(query);
    parameters_ = std::make_shared<ParameterState>();
    parameters_->declared = query_.parameters;
    parameters_->values.assign(query_.parameters.size(), Variant());
    return kOk;
}

HRESULT QueryDef::Open(std::shared_ptr<DatabaseCore> core, const std::string& name,
                       std::shared_ptr<QueryDef>* out) {
    std::string stored;
    std::string sql;
    {
        std::unique_lock<std::mutex> lk;
        if (HRESULT hr = core->Lock(&lk, "DAO.Database"); hr != kOk) return hr;
        if (HRESULT hr = LoadQueryDef(core->writer(), name, &stored, &sql); hr != kOk) return hr;
    }
    std::shared_ptr<QueryDef> q(new QueryDef(std::move(core), stored));
    if (HRESULT hr = q->SetText(sql); hr != kOk) return hr;
    *out = std::move(q);
    return kOk;
}

HRESULT QueryDef::Create(std::shared_ptr<DatabaseCore> core, const std::string& name,
                         const std::string& sql, std::shared_ptr<QueryDef>* out) {
    std::shared_ptr<QueryDef> q(new QueryDef(core, name));
    if (HRESULT hr = q->SetText(sql); hr != kOk) return hr;
    if (!name.empty()) {
        std::unique_lock<std::mutex> lk;
        if (HRESULT hr = core->Lock(&lk, "DAO.Database"); hr != kOk) return hr;
        std::string stored;
        std::string existing;
        if (LoadQueryDef(core->writer(), name, &stored, &existing) == kOk) {
            return Fail(kObjectExists, "DAO.Database", "Object '" + name + "' already exists.");
        }
        if (HRESULT hr = core->BeginWrite("DAO.Database"); hr != kOk) return hr;
        const HRESULT hr = SaveQueryDef(core->writer(), name, sql);
        core->EndWrite(false);
        if (hr != kOk) return hr;
        if (HRESULT c = core->CommitBatch(); c != kOk) return c;
    }
    ClearErrorInfo();
    *out = std::move(q);
    return kOk;
}

HRESULT QueryDef::Close() {
    closed_ = true;
    return kOk;
}

HRESULT QueryDef::GetSQL(std::string* sql) const {
    if (closed_) return Fail(kObjectInvalid, kSource);
    *sql = sql_;
    return kOk;
}

HRESULT QueryDef::PutSQL(const std::string& sql) {
    if (closed_) return Fail(kObjectInvalid, kSource);
    JetQuery check;
    if (HRESULT hr = TranslateJetQuery(sql, &check); hr != kOk) return hr;
    if (!name_.empty()) {
        std::unique_lock<std::mutex> lk;
        if (HRESULT hr = core_->Lock(&lk, kSource); hr != kOk) return hr;
        if (HRESULT hr = core_->BeginWrite(kSource); hr != kOk) return hr;
        const HRESULT hr = SaveQueryDef(core_->writer(), name_, sql);
        core_->EndWrite(false);
        if (hr != kOk) return hr;
        if (HRESULT c = core_->CommitBatch(); c != kOk) return c;
    }
    return SetText(sql);
}

HRESULT QueryDef::GetParameters(std::shared_ptr<Parameters>* out) const {
    if (closed_) return Fail(kObjectInvalid, kSource);
    *out = std::make_shared<Parameters>(parameters_);
    return kOk;
}

HRESULT QueryDef::OpenRecordset(int type, int options, int lock_edit,
                                std::shared_ptr<Recordset>* out) {
    if (closed_) return Fail(kObjectInvalid, kSource);
    if (HRESULT hr = CheckRecordsetArguments(type, options, lock_edit, kSource); hr != kOk) {
        return hr;
    }
    if (type != kOpenForwardOnly) {
        return Fail(kInvalidArgument, kSource, "A query opens as a forward-only recordset.");
    }
    std::vector<Variant> values;
    for (std::size_t i = 0; i < parameters_->declared.size(); ++i) {
        const Variant& v = parameters_->values[i];
        if (v.IsEmpty()) {
            return Fail(kTooFewParameters, kSource,
                        "Too few parameters. Expected " +
                            std::to_string(parameters_->declared.size()) + ".");
        }
        Variant converted;
        ConvertTo(v, parameters_->declared[i].type, &converted);
        values.push_back(std::move(converted));
    }
    return OpenQueryRecordset(core_, query_.sql, values, out);
}

}  // namespace platform::dao
