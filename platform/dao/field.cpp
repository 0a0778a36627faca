#include "platform/dao/field.h"

#include "platform/dao/database_core.h"
#include "platform/dao/jet_sql.h"

namespace platform::dao {

namespace {
constexpr char kSource[] = "DAO.Field";
}

std::shared_ptr<Field> Field::Definition(std::string name, int type, int size) {
    std::shared_ptr<Field> f(new Field());
    f->name_ = std::move(name);
    f->type_ = type;
    f->size_ = size;
    return f;
}

std::shared_ptr<Field> Field::Value(std::shared_ptr<RowState> row, int ordinal) {
    std::shared_ptr<Field> f(new Field());
    const ColumnInfo& c = row->columns[static_cast<std::size_t>(ordinal)];
    f->name_ = c.name;
    f->type_ = c.type;
    f->size_ = c.size;
    f->row_ = std::move(row);
    f->ordinal_ = ordinal;
    return f;
}

HRESULT Field::GetAllowZeroLength(bool* allow) const {
    if (row_) return Fail(kInvalidOperation, kSource);
    *allow = allow_zero_length_;
    return kOk;
}

HRESULT Field::PutAllowZeroLength(bool allow) {
    if (row_ || type_ != kDbText) return Fail(kInvalidOperation, kSource);
    if (core_) {
        std::unique_lock<std::mutex> lk;
        if (HRESULT hr = core_->Lock(&lk, kSource); hr != kOk) return hr;
        if (HRESULT hr = core_->BeginWrite(kSource); hr != kOk) return hr;
        const HRESULT hr = SaveAllowZeroLength(core_->writer(), table_, name_, allow);
        core_->EndWrite(false);
        if (hr != kOk) return hr;
        if (HRESULT c = core_->CommitBatch(); c != kOk) return c;
    }
    allow_zero_length_ = allow;
    return kOk;
}

void Field::Attach(std::shared_ptr<DatabaseCore> core, std::string table) {
    core_ = std::move(core);
    table_ = std::move(table);
}

HRESULT Field::GetValue(Variant* value) const {
    if (!row_) return Fail(kInvalidOperation, kSource);
    const auto i = static_cast<std::size_t>(ordinal_);
    if (row_->closed) return Fail(kObjectInvalid, kSource);
    if (row_->edit != RowState::Edit::None) {
        *value = row_->buffer[i];
        return kOk;
    }
    if (!row_->has_current) return Fail(kNoCurrentRecord, kSource);
    if (row_->deleted) return Fail(kRecordDeleted, kSource);
    *value = row_->current[i];
    return kOk;
}

HRESULT Field::PutValue(const Variant& value) {
    if (!row_) return Fail(kInvalidOperation, kSource);
    if (row_->closed) return Fail(kObjectInvalid, kSource);
    if (row_->edit == RowState::Edit::None) return Fail(kUpdateWithoutEdit, kSource);
    Variant converted;
    if (ConvertTo(value, VarTypeOf(type_), &converted) != kOk) {
        return Fail(kTypeConversion, kSource,
                    "Data type conversion error in field '" + name_ + "'.");
    }
    if (type_ == kDbText && size_ > 0 && converted.AsText().size() > static_cast<std::size_t>(size_)) {
        return Fail(kFieldTooSmall, kSource);
    }
    const auto i = static_cast<std::size_t>(ordinal_);
    row_->buffer[i] = std::move(converted);
    row_->changed[i] = true;
    return kOk;
}

HRESULT Fields::Item(const Variant& index, std::shared_ptr<Field>* out) const {
    if (index.type() == VarType::I2 || index.type() == VarType::I4) {
        const int i = index.AsInt();
        if (i < 0 || i >= Count()) return Fail(kItemNotFound, source_);
        *out = items_[static_cast<std::size_t>(i)];
        return kOk;
    }
    if (index.type() != VarType::Text) return Fail(kTypeMismatch, source_);
    if (auto f = Find(index.AsText())) {
        *out = std::move(f);
        return kOk;
    }
    return Fail(kItemNotFound, source_,
                "Item not found in this collection: no field '" + index.AsText() + "'.");
}

std::shared_ptr<Field> Fields::Find(const std::string& name) const {
    for (const auto& f : items_) {
        if (SameName(f->Name(), name)) return f;
    }
    return nullptr;
}

HRESULT Fields::Append(const std::shared_ptr<Field>& field) {
    if (!append_ || !field) return Fail(kInvalidOperation, source_);
    if (Find(field->Name())) return Fail(kFieldExists, source_);
    if (HRESULT hr = append_(field); hr != kOk) return hr;
    items_.push_back(field);
    return kOk;
}

}  // namespace platform::dao
