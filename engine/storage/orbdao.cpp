#include "engine/storage/orbdao.h"

namespace engine {

namespace dao = platform::dao;

namespace {

constexpr char kOrbdaoSource[] = "orbdao";

Variant SizeArgument(int size) { return size == -1 ? DaoMissing : Variant::I4(size); }

}  // namespace

DaoObject::~DaoObject() = default;

Variant DaoField::GetValue() const {
    if (IsEmpty()) return Variant();
    Variant v;
    if (HRESULT hr = get()->GetValue(&v); hr != dao::kOk) throw ComError(hr);
    return v;
}

void DaoField::SetValue(const Variant& value) const {
    if (IsEmpty()) throw ComError(kDaoEmptyHolder);
    if (HRESULT hr = get()->PutValue(value); hr != dao::kOk) throw ComError(hr);
}

DaoField DaoFields::Item(const Variant& index) const {
    if (IsEmpty()) throw ComError(kDaoEmptyHolder);
    std::shared_ptr<dao::Field> f;
    if (HRESULT hr = get()->Item(index, &f); hr != dao::kOk) throw ComError(hr);
    DaoField field;
    field.Set(std::move(f));
    return field;
}

bool DaoFields::Find(const std::string& name, DaoField& field) const {
    if (IsEmpty()) return false;
    std::shared_ptr<dao::Field> f;
    if (get()->Item(Variant::Text(name), &f) != dao::kOk) {
        dao::ClearErrorInfo();
        return false;
    }
    field.Set(std::move(f));
    return true;
}

void DaoParameter::SetValue(const Variant& value) const {
    if (IsEmpty()) throw ComError(kDaoEmptyHolder);
    if (HRESULT hr = get()->PutValue(value); hr != dao::kOk) throw ComError(hr);
}

DaoParameter DaoParameters::Item(const Variant& name) const {
    if (IsEmpty()) throw ComError(kDaoEmptyHolder);
    std::shared_ptr<dao::Parameter> p;
    if (HRESULT hr = get()->Item(name, &p); hr != dao::kOk) throw ComError(hr);
    DaoParameter parameter;
    parameter.Set(std::move(p));
    return parameter;
}

DaoRecordset::~DaoRecordset() { Close(); }

void DaoRecordset::Close() {
    if (IsEmpty()) return;
    get()->Close();
    Reset();
}

HRESULT DaoRecordset::Attach(std::shared_ptr<dao::Recordset> recordset) {
    Set(std::move(recordset));
    std::shared_ptr<dao::Fields> fields;
    const HRESULT hr = get()->GetFields(&fields);
    if (hr == dao::kOk) fields_.Set(std::move(fields));
    return hr;
}

bool DaoRecordset::BindField(DaoField& field, const Variant& ordinal) const {
    if (fields_.IsEmpty()) return false;
    if (!field.IsEmpty()) return true;
    try {
        field = fields_.Item(ordinal);
        return true;
    } catch (const ComError& e) {
        LogDaoError(kOrbdaoSource, __LINE__, e.Error());
        return false;
    }
}

bool DaoRecordset::IsEOF() const {
    bool eof = false;
    const HRESULT hr = IsEmpty() ? kDaoEmptyHolder : get()->IsEOF(&eof);
    if (hr != dao::kOk) {
        LogDaoError(kOrbdaoSource, __LINE__, hr);
        return false;
    }
    return eof;
}

bool DaoRecordset::IsBOF() const {
    bool bof = false;
    const HRESULT hr = IsEmpty() ? kDaoEmptyHolder : get()->IsBOF(&bof);
    if (hr != dao::kOk) {
        LogDaoError(kOrbdaoSource, __LINE__, hr);
        return false;
    }
    return bof;
}

DaoQueryDef::~DaoQueryDef() { Close(); }

void DaoQueryDef::Close() {
    if (IsEmpty()) return;
    get()->Close();
    Reset();
}

HRESULT DaoQueryDef::Attach(std::shared_ptr<dao::QueryDef> query_def) {
    Set(std::move(query_def));
    std::shared_ptr<dao::Parameters> parameters;
    const HRESULT hr = get()->GetParameters(&parameters);
    if (hr == dao::kOk) parameters_.Set(std::move(parameters));
    return hr;
}

bool DaoQueryDef::OpenRecordset(DaoRecordset& recordset, int type, int options, int lock_edit) {
    std::shared_ptr<dao::Recordset> rs;
    HRESULT hr = IsEmpty() ? kDaoEmptyHolder : get()->OpenRecordset(type, options, lock_edit, &rs);
    if (hr != dao::kOk) {
        LogDaoError(kOrbdaoSource, __LINE__, hr);
        return false;
    }
    hr = recordset.Attach(std::move(rs));
    if (hr != dao::kOk) {
        LogDaoError(kOrbdaoSource, __LINE__, hr);
        return false;
    }
    return true;
}

HRESULT DaoIndex::GetFields(DaoIndexFields& fields) const {
    if (IsEmpty()) return kDaoEmptyHolder;
    std::shared_ptr<dao::IndexFields> f;
    const HRESULT hr = get()->GetFields(&f);
    if (hr == dao::kOk) fields.Set(std::move(f));
    return hr;
}

HRESULT DaoTableDef::Attach(std::shared_ptr<dao::TableDef> table_def) {
    Set(std::move(table_def));
    std::shared_ptr<dao::Fields> fields;
    HRESULT hr = get()->GetFields(&fields);
    if (hr != dao::kOk) return hr;
    fields_.Set(std::move(fields));
    std::shared_ptr<dao::Indexes> indexes;
    hr = get()->GetIndexes(&indexes);
    if (hr == dao::kOk) indexes_.Set(std::move(indexes));
    return hr;
}

bool DaoTableDef::EnsureField(const std::string& name, int type, int size, bool* existed) {
    DaoField field;
    *existed = fields_.Find(name, field);
    if (!*existed) {
        std::shared_ptr<dao::Field> created;
        HRESULT hr = IsEmpty() ? kDaoEmptyHolder
                               : get()->CreateField(name, type, SizeArgument(size), &created);
        if (hr != dao::kOk) {
            LogDaoError(kOrbdaoSource, __LINE__, hr);
            return false;
        }
        hr = fields_.IsEmpty() ? kDaoEmptyHolder : fields_->Append(created);
        if (hr != dao::kOk) {
            LogDaoError(kOrbdaoSource, __LINE__, hr);
            return false;
        }
        field.Set(std::move(created));
    }
    // Whether found or made, a Text field takes texts of length 0; the result is not checked.
    if (type == dao::kDbText) {
        field->PutAllowZeroLength(true);
        dao::ClearErrorInfo();
    }
    return true;
}

bool DaoTableDef::AddField(const std::string& name, int type, int size) {
    bool existed = false;
    return EnsureField(name, type, size, &existed);
}

bool DaoTableDef::AddIndexedField(const std::string& name, bool primary, int type, int size) {
    bool existed = false;
    if (!EnsureField(name, type, size, &existed)) return false;
    if (existed) return true;

    DaoIndex index;
    std::shared_ptr<dao::Index> created;
    HRESULT hr = get()->CreateIndex(name, &created);
    if (hr != dao::kOk) {
        LogDaoError(kOrbdaoSource, __LINE__, hr);
        return false;
    }
    index.Set(created);
    hr = index.GetFields(index.fields());
    if (hr != dao::kOk) {
        LogDaoError(kOrbdaoSource, __LINE__, hr);
        return false;
    }
    std::shared_ptr<dao::Field> index_field;
    hr = index->CreateField(name, type, SizeArgument(size), &index_field);
    if (hr != dao::kOk) {
        LogDaoError(kOrbdaoSource, __LINE__, hr);
        return false;
    }
    hr = index.fields()->Append(index_field);
    if (hr != dao::kOk) {
        LogDaoError(kOrbdaoSource, __LINE__, hr);
        return false;
    }
    if (primary) {
        index->PutIgnoreNulls(true);
        index->PutPrimary(true);
        index->PutRequired(true);
        index->PutUnique(true);
    }
    hr = indexes_.IsEmpty() ? kDaoEmptyHolder : indexes_->Append(created);
    if (hr != dao::kOk) {
        LogDaoError(kOrbdaoSource, __LINE__, hr);
        return false;
    }
    return true;
}

DaoDatabase::~DaoDatabase() { Close(); }

void DaoDatabase::Close() {
    if (IsEmpty()) return;
    get()->Close();
    Reset();
}

HRESULT DaoDatabase::OpenRecordset(DaoRecordset& recordset, const std::string& source, int type,
                                   int options, int lock_edit) const {
    if (IsEmpty()) return kDaoEmptyHolder;
    std::shared_ptr<dao::Recordset> rs;
    const HRESULT hr = get()->OpenRecordset(source, type, options, lock_edit, &rs);
    if (hr != dao::kOk) return hr;
    return recordset.Attach(std::move(rs));
}

HRESULT DaoDatabase::CreateTableDef(const std::string& name, int attributes,
                                    const char* source_table, const char* connect,
                                    DaoTableDef& table_def) const {
    if (IsEmpty()) return kDaoEmptyHolder;
    std::shared_ptr<dao::TableDef> t;
    const HRESULT hr = get()->CreateTableDef(name, attributes, source_table ? source_table : "",
                                             connect ? connect : "", &t);
    if (hr != dao::kOk) return hr;
    return table_def.Attach(std::move(t));
}

HRESULT DaoDatabase::OpenQueryDef(DaoQueryDef& query_def, const std::string& name) const {
    if (IsEmpty()) return kDaoEmptyHolder;
    std::shared_ptr<dao::QueryDef> q;
    const HRESULT hr = get()->OpenQueryDef(name, &q);
    if (hr != dao::kOk) return hr;
    return query_def.Attach(std::move(q));
}

DaoEngine::~DaoEngine() { Release(); }

bool DaoEngine::Create(const dao::EngineOptions& options) {
    Set(std::make_shared<dao::Engine>(options));
    return true;
}

bool DaoEngine::OpenDatabase(DaoDatabase& database, const std::string& name, bool exclusive,
                             bool read_only, const char* connect) {
    const std::string connect_text = connect ? connect : "";
    std::shared_ptr<dao::Database> db;
    HRESULT hr = IsEmpty() ? kDaoEmptyHolder
                           : get()->OpenDatabase(name, exclusive, read_only, connect_text, &db);
    if (hr == dao::kFileNotFound) {
        hr = get()->CreateDatabase(name, kDaoNewDatabaseLocale, DaoMissing, &db);
        if (hr == dao::kOk) {
            db->Close();
            db.reset();
            hr = get()->OpenDatabase(name, exclusive, read_only, connect_text, &db);
        }
    }
    if (hr != dao::kOk) {
        WriteDaoLogLine(name);
        LogDaoError(kOrbdaoSource, __LINE__, hr);
        return false;
    }
    database.Set(std::move(db));
    return true;
}

bool DaoEngine::Release() {
    Reset();
    return false;
}

}  // namespace engine
