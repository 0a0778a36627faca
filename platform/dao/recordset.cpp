#include "platform/dao/recordset.h"

namespace platform::dao {

namespace {
constexpr char kSource[] = "DAO.Recordset";
}

HRESULT Recordset::CheckOpen(const char* source) const {
    return row_->closed ? Fail(kObjectInvalid, source) : kOk;
}

void Recordset::SetColumns(std::vector<ColumnInfo> columns) {
    row_->columns = std::move(columns);
    const std::size_t n = row_->columns.size();
    row_->current.assign(n, Variant::Null());
    row_->buffer.assign(n, Variant::Null());
    row_->changed.assign(n, false);
    fields_ = std::make_shared<Fields>("DAO.Fields");
    for (std::size_t i = 0; i < n; ++i) fields_->Add(Field::Value(row_, static_cast<int>(i)));
}

HRESULT Recordset::GetFields(std::shared_ptr<Fields>* out) const {
    if (HRESULT hr = CheckOpen(kSource); hr != kOk) return hr;
    *out = fields_;
    return kOk;
}

HRESULT Recordset::IsEOF(bool* eof) const {
    if (HRESULT hr = CheckOpen(kSource); hr != kOk) return hr;
    *eof = eof_;
    return kOk;
}

HRESULT Recordset::IsBOF(bool* bof) const {
    if (HRESULT hr = CheckOpen(kSource); hr != kOk) return hr;
    *bof = bof_;
    return kOk;
}

HRESULT Recordset::NoMatch(bool* no_match) const {
    if (HRESULT hr = CheckOpen(kSource); hr != kOk) return hr;
    *no_match = no_match_;
    return kOk;
}

HRESULT Recordset::CancelUpdate(int update_type) {
    if (HRESULT hr = CheckOpen(kSource); hr != kOk) return hr;
    if (update_type != kUpdateRegular) return Fail(kInvalidArgument, kSource);
    if (row_->edit == RowState::Edit::None) return Fail(kUpdateWithoutEdit, kSource);
    row_->edit = RowState::Edit::None;
    return kOk;
}

HRESULT CheckRecordsetArguments(int type, int options, int lock_edit, const char* source) {
    if (type != kOpenTable && type != kOpenForwardOnly) {
        return Fail(kInvalidArgument, source,
                    "Recordset type " + std::to_string(type) + " is not supported.");
    }
    if ((options & ~(kDenyWrite | kDenyRead | kReadOnlyOption | kAppendOnly)) != 0) {
        return Fail(kInvalidArgument, source,
                    "Recordset options " + std::to_string(options) + " are not supported.");
    }
    if (lock_edit != 0 && lock_edit != kLockPessimistic && lock_edit != kLockOptimistic &&
        lock_edit != kLockReadOnly) {
        return Fail(kInvalidArgument, source,
                    "Lock mode " + std::to_string(lock_edit) + " is not supported.");
    }
    return kOk;
}

}  // namespace platform::dao
