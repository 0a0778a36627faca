#pragma once
// Table definitions and their indexes. A new definition (CreateTableDef) collects fields and
// indexes until it is appended to the TableDefs, which creates the table; a definition of a
// table of the file adds each appended field (as a column that reads Null in the rows already
// there) and index at once.

#include <memory>
#include <string>
#include <vector>

#include "platform/dao/field.h"

namespace platform::dao {

class DatabaseCore;

class IndexFields : public Object {
public:
    HRESULT Append(const std::shared_ptr<Field>& field);
    HRESULT Item(const Variant& index, std::shared_ptr<Field>* out) const;
    int Count() const { return static_cast<int>(names_.size()); }
    const std::vector<std::string>& names() const { return names_; }
    void Add(std::string name) { names_.push_back(std::move(name)); }
    void Freeze() { frozen_ = true; }

private:
    std::vector<std::string> names_;
    bool frozen_ = false;
};

class Index : public Object {
public:
    explicit Index(std::string name) : name_(std::move(name)) {}
    const std::string& Name() const { return name_; }
    HRESULT GetFields(std::shared_ptr<IndexFields>* out) const;
    HRESULT CreateField(const std::string& name, int type, const Variant& size,
                        std::shared_ptr<Field>* out) const;
    // Primary and Unique both make a unique index; Required and IgnoreNulls are kept as given.
    void PutPrimary(bool v) { primary_ = v; }
    void PutUnique(bool v) { unique_ = v; }
    void PutRequired(bool v) { required_ = v; }
    void PutIgnoreNulls(bool v) { ignore_nulls_ = v; }
    bool Primary() const { return primary_; }
    bool Unique() const { return unique_ || primary_; }
    bool Required() const { return required_; }
    bool IgnoreNulls() const { return ignore_nulls_; }

private:
    std::string name_;
    std::shared_ptr<IndexFields> fields_ = std::make_shared<IndexFields>();
    bool primary_ = false;
    bool unique_ = false;
    bool required_ = false;
    bool ignore_nulls_ = false;
};

class Indexes : public Object {
public:
    using AppendHook = std::function<HRESULT(const std::shared_ptr<Index>&)>;
    explicit Indexes(AppendHook append) : append_(std::move(append)) {}
    HRESULT Append(const std::shared_ptr<Index>& index);
    HRESULT Item(const Variant& index, std::shared_ptr<Index>* out) const;
    int Count() const { return static_cast<int>(items_.size()); }
    void Add(std::shared_ptr<Index> index) { items_.push_back(std::move(index)); }
    const std::vector<std::shared_ptr<Index>>& items() const { return items_; }

private:
    AppendHook append_;
    std::vector<std::shared_ptr<Index>> items_;
};

class TableDef : public Object, public std::enable_shared_from_this<TableDef> {
public:
    // A definition not yet in the file.
    static std::shared_ptr<TableDef> New(std::shared_ptr<DatabaseCore> core, std::string name);
    // The definition of a table of the file (kItemNotFound when there is none).
    static HRESULT Load(std::shared_ptr<DatabaseCore> core, const std::string& name,
                        std::shared_ptr<TableDef>* out);

    const std::string& Name() const { return name_; }
    bool appended() const { return appended_; }
    HRESULT GetFields(std::shared_ptr<Fields>* out) const;
    HRESULT GetIndexes(std::shared_ptr<Indexes>* out) const;
    // size: the Text size as I2 or I4, or missing (kMaxTextSize for Text).
    HRESULT CreateField(const std::string& name, int type, const Variant& size,
                        std::shared_ptr<Field>* out) const;
    // The same with field attributes: 0 or kDbUpdatableField; any other gives kInvalidArgument.
    HRESULT CreateField(const std::string& name, int type, const Variant& size, int attributes,
                        std::shared_ptr<Field>* out) const;
    HRESULT CreateIndex(const std::string& name, std::shared_ptr<Index>* out) const;

    // Creates the table with its fields and indexes (TableDefs::Append).
    HRESULT CreateInFile();

private:
    TableDef(std::shared_ptr<DatabaseCore> core, std::string name);
    void MakeCollections();
    HRESULT AppendField(const std::shared_ptr<Field>& field);
    HRESULT AppendIndex(const std::shared_ptr<Index>& index);
    HRESULT CreateIndexLocked(const Index& index);

    std::shared_ptr<DatabaseCore> core_;
    std::string name_;
    bool appended_ = false;
    std::shared_ptr<Fields> fields_;
    std::shared_ptr<Indexes> indexes_;
};

class TableDefs : public Object {
public:
    explicit TableDefs(std::shared_ptr<DatabaseCore> core) : core_(std::move(core)) {}
    // The definition of a table of the file; kItemNotFound when the table does not exist.
    HRESULT Item(const std::string& name, std::shared_ptr<TableDef>* out) const;
    // Creates the table of a new definition: kTableExists when the name is taken, kNoFields
    // when it has no field.
    HRESULT Append(const std::shared_ptr<TableDef>& table_def);

private:
    std::shared_ptr<DatabaseCore> core_;
};

}  // namespace platform::dao
