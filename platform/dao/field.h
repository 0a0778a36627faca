#pragma once
// Fields: the columns of a table definition or an index, and the values of a recordset's
// current row (or of the row being edited or added).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/dao/dao_types.h"
#include "platform/dao/schema.h"
#include "platform/dao/variant.h"

namespace platform::dao {

class DatabaseCore;

// The row of a recordset that its Field objects read and write. One recordset and its fields
// are used by one thread at a time.
struct RowState {
    enum class Edit { None, Edit, Add };
    std::vector<ColumnInfo> columns;
    std::vector<Variant> current;  // the current row
    std::vector<Variant> buffer;   // the row being edited or added
    std::vector<bool> changed;
    Edit edit = Edit::None;
    bool has_current = false;
    bool deleted = false;
    bool closed = false;
    bool updatable = false;
};

class Field : public Object {
public:
    // A column of a table definition or index, not yet part of a table.
    static std::shared_ptr<Field> Definition(std::string name, int type, int size);
    // Column `ordinal` of a recordset's row.
    static std::shared_ptr<Field> Value(std::shared_ptr<RowState> row, int ordinal);

    const std::string& Name() const { return name_; }
    int Type() const { return type_; }
    int Size() const { return size_; }

    // Whether the column takes a text of length 0 (Text columns of table definitions only).
    HRESULT GetAllowZeroLength(bool* allow) const;
    HRESULT PutAllowZeroLength(bool allow);

    // The value of a recordset column: the current row, or the row being edited or added.
    HRESULT GetValue(Variant* value) const;
    // Sets a column of the row being edited or added, converted to the column's type; a text
    // longer than the column gives kFieldTooSmall.
    HRESULT PutValue(const Variant& value);

    // Marks a definition as a column of a table of the file (its properties are stored there).
    void Attach(std::shared_ptr<DatabaseCore> core, std::string table);
    bool attached() const { return core_ != nullptr; }
    void set_allow_zero_length(bool allow) { allow_zero_length_ = allow; }

private:
    Field() = default;
    std::string name_;
    int type_ = 0;
    int size_ = 0;
    bool allow_zero_length_ = false;
    std::shared_ptr<DatabaseCore> core_;
    std::string table_;
    std::shared_ptr<RowState> row_;
    int ordinal_ = -1;
};

// A collection of fields, reached by ordinal (I2 or I4) or by name (Text, without case).
class Fields : public Object {
public:
    using AppendHook = std::function<HRESULT(const std::shared_ptr<Field>&)>;
    explicit Fields(std::string source, AppendHook append = nullptr)
        : source_(std::move(source)), append_(std::move(append)) {}

    HRESULT Item(const Variant& index, std::shared_ptr<Field>* out) const;
    int Count() const { return static_cast<int>(items_.size()); }
    // Adds a field; for a table definition that is part of the file this adds the column.
    HRESULT Append(const std::shared_ptr<Field>& field);

    // For the owners of the collection.
    void Add(std::shared_ptr<Field> field) { items_.push_back(std::move(field)); }
    const std::vector<std::shared_ptr<Field>>& items() const { return items_; }
    std::shared_ptr<Field> Find(const std::string& name) const;

private:
    std::string source_;
    AppendHook append_;
    std::vector<std::shared_ptr<Field>> items_;
};

}  // namespace platform::dao
