#pragma once
// Query definitions: Jet query texts kept in the file's catalog by name, with the parameters
// their PARAMETERS clause declares.

#include <memory>
#include <string>
#include <vector>

#include "platform/dao/jet_sql.h"
#include "platform/dao/recordset.h"

namespace platform::dao {

class DatabaseCore;

struct ParameterState {
    std::vector<JetParameter> declared;
    std::vector<Variant> values;  // Empty until set
};

class Parameter : public Object {
public:
    Parameter(std::shared_ptr<ParameterState> state, std::size_t index)
        : state_(std::move(state)), index_(index) {}
    const std::string& Name() const { return state_->declared[index_].name; }
    VarType Type() const { return state_->declared[index_].type; }
    HRESULT GetValue(Variant* value) const;
    // The value is converted to the declared type when the query runs, so a signed 16-bit or
    // 32-bit number matches the column value stored from the same number.
    HRESULT PutValue(const Variant& value);

private:
    std::shared_ptr<ParameterState> state_;
    std::size_t index_;
};

class Parameters : public Object {
public:
    explicit Parameters(std::shared_ptr<ParameterState> state) : state_(std::move(state)) {}
    // By name (without case) or ordinal; kItemNotFound when there is none.
    HRESULT Item(const Variant& index, std::shared_ptr<Parameter>* out) const;
    int Count() const { return static_cast<int>(state_->declared.size()); }

private:
    std::shared_ptr<ParameterState> state_;
};

class QueryDef : public Object {
public:
    // The stored query definition of that name: kObjectNotFound when there is none.
    static HRESULT Open(std::shared_ptr<DatabaseCore> core, const std::string& name,
                        std::shared_ptr<QueryDef>* out);
    // A new query definition, stored at once when it has a name (kObjectExists when the name is
    // taken); without a name it lives only in this object.
    static HRESULT Create(std::shared_ptr<DatabaseCore> core, const std::string& name,
                          const std::string& sql, std::shared_ptr<QueryDef>* out);

    HRESULT Close();
    const std::string& Name() const { return name_; }
    HRESULT GetSQL(std::string* sql) const;
    // Replaces the text (and the stored text); the parameters are those of the new text.
    HRESULT PutSQL(const std::string& sql);
    HRESULT GetParameters(std::shared_ptr<Parameters>* out) const;
    // Runs the query with its parameters: kTooFewParameters when one is not set.
    HRESULT OpenRecordset(int type, int options, int lock_edit, std::shared_ptr<Recordset>* out);

private:
    QueryDef(std::shared_ptr<DatabaseCore> core, std::string name)
        : core_(std::move(core)), name_(std::move(name)) {}
    HRESULT SetText(const std::string& sql);

    std::shared_ptr<DatabaseCore> core_;
    std::string name_;
    std::string sql_;
    JetQuery query_;
    std::shared_ptr<ParameterState> parameters_ = std::make_shared<ParameterState>();
    bool closed_ = false;
};

}  // namespace platform::dao
