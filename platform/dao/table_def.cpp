#include "platform/dao/table_def.h"

#include "platform/dao/database_core.h"
#include "platform/dao/jet_sql.h"
#include "platform/strings/cp1252.h"

namespace platform::dao {

using strings::Cp1252ToUtf8;

namespace {

constexpr char kSource[] = "DAO.TableDef";

HRESULT MakeDefinition(const std::string& name, int type, const Variant& size,
                       std::shared_ptr<Field>* out) {
    if (name.empty() || name.find('\0') != std::string::npos) {
        return Fail(kInvalidArgument, kSource);
    }
    int text_size = kMaxTextSize;
    if (!size.IsMissing() && !size.IsEmpty()) {
        if (size.type() != VarType::I2 && size.type() != VarType::I4) {
            return Fail(kInvalidArgument, kSource);
        }
        text_size = size.AsInt();
    }
    int stored_size = 0;
    switch (type) {
        case kDbInteger: stored_size = 2; break;
        case kDbLong: stored_size = 4; break;
        case kDbText:
            if (text_size < 1 || text_size > kMaxTextSize) return Fail(kInvalidArgument, kSource);
            stored_size = text_size;
            break;
        default:
            return Fail(kInvalidArgument, kSource,
                        "Field type " + std::to_string(type) + " is not supported.");
    }
    *out = Field::Definition(name, type, stored_size);
    return kOk;
}

std::string ColumnDefinition(const Field& f) {
    return QuoteIdentifier(Cp1252ToUtf8(f.Name())) + " " + DeclaredType(f.Type(), f.Size());
}

}  // namespace

HRESULT IndexFields::Append(const std::shared_ptr<Field>& field) {
    if (frozen_ || !field) return Fail(kInvalidOperation, "DAO.IndexFields");
    for (const auto& n : names_) {
        if (SameName(n, field->Name())) return Fail(kFieldExists, "DAO.IndexFields");
    }
    names_.push_back(field->Name());
    return kOk;
}

HRESULT IndexFields::Item(const Variant& index, std::shared_ptr<Field>* out) const {
    for (std::size_t i = 0; i < names_.size(); ++i) {
        const bool hit = (index.type() == VarType::Text && SameName(names_[i], index.AsText())) ||
                         ((index.type() == VarType::I2 || index.type() == VarType::I4) &&
                          index.AsInt() == static_cast<int>(i));
        if (hit) {
            *out = Field::Definition(names_[i], 0, 0);
            return kOk;
        }
    }
    return Fail(kItemNotFound, "DAO.IndexFields");
}

HRESULT Index::GetFields(std::shared_ptr<IndexFields>* out) const {
    *out = fields_;
    return kOk;
}

HRESULT Index::CreateField(const std::string& name, int type, const Variant& size,
                           std::shared_ptr<Field>* out) const {
    return MakeDefinition(name, type, size, out);
}

HRESULT Indexes::Append(const std::shared_ptr<Index>& index) {
    if (!index) return Fail(kInvalidArgument, "DAO.Indexes");
    for (const auto& i : items_) {
        if (SameName(i->Name(), index->Name())) return Fail(kObjectExists, "DAO.Indexes");
    }
    std::shared_ptr<IndexFields> fields;
    index->GetFields(&fields);
    if (fields->Count() == 0) return Fail(kNoFields, "DAO.Indexes");
    if (HRESULT hr = append_(index); hr != kOk) return hr;
    fields->Freeze();
    items_.push_back(index);
    return kOk;
}

HRESULT Indexes::Item(const Variant& index, std::shared_ptr<Index>* out) const {
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const bool hit =
            (index.type() == VarType::Text && SameName(items_[i]->Name(), index.AsText())) ||
            ((index.type() == VarType::I2 || index.type() == VarType::I4) &&
             index.AsInt() == static_cast<int>(i));
        if (hit) {
            *out = items_[i];
            return kOk;
        }
    }
    return Fail(kItemNotFound, "DAO.Indexes");
}

TableDef::TableDef(std::shared_ptr<DatabaseCore> core, std::string name)
    : core_(std::move(core)), name_(std::move(name)) {}

void TableDef::MakeCollections() {
    std::weak_ptr<TableDef> self = weak_from_this();
    fields_ = std::make_shared<Fields>("DAO.Fields", [self](const std::shared_ptr<Field>& f) {
        auto t = self.lock();
        return t ? t->AppendField(f) : Fail(kObjectInvalid, "DAO.Fields");
    });
    indexes_ = std::make_shared<Indexes>([self](const std::shared_ptr<Index>& i) {
        auto t = self.lock();
        return t ? t->AppendIndex(i) : Fail(kObjectInvalid, "DAO.Indexes");
    });
}

std::shared_ptr<TableDef> TableDef::New(std::shared_ptr<DatabaseCore> core, std::string name) {
    std::shared_ptr<TableDef> t(new TableDef(std::move(core), std::move(name)));
    t->MakeCollections();
    return t;
}

HRESULT TableDef::Load(std::shared_ptr<DatabaseCore> core, const std::string& name,
                       std::shared_ptr<TableDef>* out) {
    std::unique_lock<std::mutex> lk;
    if (HRESULT hr = core->Lock(&lk, kSource); hr != kOk) return hr;
    Connection& conn = core->writer();
    std::string stored;
    if (HRESULT hr = FindTable(conn, name, &stored); hr != kOk) return hr;
    std::vector<ColumnInfo> columns;
    if (HRESULT hr = ReadColumns(conn, stored, &columns); hr != kOk) return hr;
    std::vector<IndexInfo> indexes;
    if (HRESULT hr = ReadIndexes(conn, stored, &indexes); hr != kOk) return hr;

    std::shared_ptr<TableDef> t(new TableDef(core, stored));
    t->MakeCollections();
    t->appended_ = true;
    for (const ColumnInfo& c : columns) {
        auto f = Field::Definition(c.name, c.type, c.size);
        if (c.type == kDbText) {
            bool allow = false;
            if (HRESULT hr = LoadAllowZeroLength(conn, stored, c.name, &allow); hr != kOk) return hr;
            f->set_allow_zero_length(allow);
        }
        f->Attach(core, stored);
        t->fields_->Add(std::move(f));
    }
    for (const IndexInfo& info : indexes) {
        auto index = std::make_shared<Index>(info.name);
        index->PutUnique(info.unique);
        std::shared_ptr<IndexFields> fields;
        index->GetFields(&fields);
        for (const auto& c : info.columns) fields->Add(c);
        fields->Freeze();
        t->indexes_->Add(std::move(index));
    }
    *out = std::move(t);
    return kOk;
}

HRESULT TableDef::GetFields(std::shared_ptr<Fields>* out) const {
    *out = fields_;
    return kOk;
}

HRESULT TableDef::GetIndexes(std::shared_ptr<Indexes>* out) const {
    *out = indexes_;
    return kOk;
}

HRESULT TableDef::CreateField(const std::string& name, int type, const Variant& size,
                              std::shared_ptr<Field>* out) const {
    return MakeDefinition(name, type, size, out);
}

HRESULT TableDef::CreateField(const std::string& name, int type, const Variant& size,
                              int attributes, std::shared_ptr<Field>* out) const {
    if (attributes != 0 && attributes != kDbUpdatableField) {
        return Fail(kInvalidArgument, kSource,
                    "Field attributes " + std::to_string(attributes) + " are not supported.");
    }
    return MakeDefinition(name, type, size, out);
}

HRESULT TableDef::CreateIndex(const std::string& name, std::shared_ptr<Index>* out) const {
    if (name.empty() || name.find('\0') != std::string::npos) {
        return Fail(kInvalidArgument, kSource);
    }
    *out = std::make_shared<Index>(name);
    return kOk;
}

HRESULT TableDef::AppendField(const std::shared_ptr<Field>& field) {
    if (field->attached() || field->Type() == 0) return Fail(kInvalidOperation, kSource);
    if (!appended_) return kOk;
    std::unique_lock<std::mutex> lk;
    if (HRESULT hr = core_->Lock(&lk, kSource); hr != kOk) return hr;
    if (HRESULT hr = core_->BeginWrite(kSource); hr != kOk) return hr;
    Connection& conn = core_->writer();
    // Rows already in the table read Null in the new column.
    const std::string sql = "ALTER TABLE " + QuoteIdentifier(Cp1252ToUtf8(name_)) +
                            " ADD COLUMN " + ColumnDefinition(*field);
    const int rc = conn.Exec(sql.c_str());
    HRESULT hr = rc == SQLITE_OK ? kOk : SqliteFailure(rc, conn, kSource);
    bool allow = false;
    field->GetAllowZeroLength(&allow);
    if (hr == kOk && allow) hr = SaveAllowZeroLength(conn, name_, field->Name(), true);
    core_->EndWrite(false);
    if (hr != kOk) return hr;
    if (HRESULT c = core_->CommitBatch(); c != kOk) return c;
    field->Attach(core_, name_);
    return kOk;
}

HRESULT TableDef::CreateIndexLocked(const Index& index) {
    Connection& conn = core_->writer();
    std::shared_ptr<IndexFields> fields;
    index.GetFields(&fields);
    std::string cols;
    for (const auto& n : fields->names()) {
        if (!fields_->Find(n)) {
            return Fail(kItemNotFound, "DAO.Indexes",
                        "Item not found in this collection: no field '" + n + "'.");
        }
        if (!cols.empty()) cols += ", ";
        cols += QuoteIdentifier(Cp1252ToUtf8(n));
    }
    const std::string sql = std::string(index.Unique() ? "CREATE UNIQUE INDEX " : "CREATE INDEX ") +
                            QuoteIdentifier(SqliteIndexName(name_, index.Name())) + " ON " +
                            QuoteIdentifier(Cp1252ToUtf8(name_)) + " (" + cols + ")";
    const int rc = conn.Exec(sql.c_str());
    return rc == SQLITE_OK ? kOk : SqliteFailure(rc, conn, "DAO.Indexes");
}

HRESULT TableDef::AppendIndex(const std::shared_ptr<Index>& index) {
    if (!appended_) return kOk;
    std::unique_lock<std::mutex> lk;
    if (HRESULT hr = core_->Lock(&lk, kSource); hr != kOk) return hr;
    if (HRESULT hr = core_->BeginWrite(kSource); hr != kOk) return hr;
    const HRESULT hr = CreateIndexLocked(*index);
    core_->EndWrite(false);
    if (hr != kOk) return hr;
    return core_->CommitBatch();
}

HRESULT TableDef::CreateInFile() {
    if (appended_) return Fail(kInvalidOperation, "DAO.TableDefs");
    if (fields_->Count() == 0) return Fail(kNoFields, "DAO.TableDefs");
    std::unique_lock<std::mutex> lk;
    if (HRESULT hr = core_->Lock(&lk, "DAO.TableDefs"); hr != kOk) return hr;
    Connection& conn = core_->writer();
    std::string existing;
    if (FindTable(conn, name_, &existing) == kOk) {
        return Fail(kTableExists, "DAO.TableDefs", "Table '" + name_ + "' already exists.");
    }
    ClearErrorInfo();
    if (HRESULT hr = core_->BeginWrite("DAO.TableDefs"); hr != kOk) return hr;
    // The table, its indexes and its field properties go in together: a failure leaves none.
    conn.Exec("SAVEPOINT create_table");
    std::string sql = "CREATE TABLE " + QuoteIdentifier(Cp1252ToUtf8(name_)) + " (";
    for (std::size_t i = 0; i < fields_->items().size(); ++i) {
        if (i > 0) sql += ", ";
        sql += ColumnDefinition(*fields_->items()[i]);
    }
    sql += ")";
    int rc = conn.Exec(sql.c_str());
    HRESULT hr = rc == SQLITE_OK ? kOk : SqliteFailure(rc, conn, "DAO.TableDefs");
    for (const auto& index : indexes_->items()) {
        if (hr == kOk) hr = CreateIndexLocked(*index);
    }
    for (const auto& f : fields_->items()) {
        bool allow = false;
        f->GetAllowZeroLength(&allow);
        if (hr == kOk && allow) hr = SaveAllowZeroLength(conn, name_, f->Name(), true);
    }
    conn.Exec(hr == kOk ? "RELEASE create_table" : "ROLLBACK TO create_table; RELEASE create_table");
    core_->EndWrite(false);
    if (hr != kOk) return hr;
    if (HRESULT c = core_->CommitBatch(); c != kOk) return c;
    appended_ = true;
    for (const auto& f : fields_->items()) f->Attach(core_, name_);
    return kOk;
}

HRESULT TableDefs::Item(const std::string& name, std::shared_ptr<TableDef>* out) const {
    return TableDef::Load(core_, name, out);
}

HRESULT TableDefs::Append(const std::shared_ptr<TableDef>& table_def) {
    if (!table_def) return Fail(kInvalidArgument, "DAO.TableDefs");
    return table_def->CreateInFile();
}

}  // namespace platform::dao
