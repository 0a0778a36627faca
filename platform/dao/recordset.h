#pragma once
// Recordsets: a table recordset (type 1) walks a table in the order of its current index, seeks
// on that index and adds, edits and deletes rows on the writer connection; a forward-only
// recordset (type 8) reads the rows of a query on a reader connection.

#include <memory>
#include <string>
#include <vector>

#include "platform/dao/field.h"

namespace platform::dao {

class DatabaseCore;

class Recordset : public Object {
public:
    ~Recordset() override = default;

    virtual HRESULT Close() = 0;
    HRESULT GetFields(std::shared_ptr<Fields>* out) const;
    HRESULT IsEOF(bool* eof) const;
    HRESULT IsBOF(bool* bof) const;
    virtual int Type() const = 0;

    // kNoCurrentRecord when there is no row to move to from where the recordset stands.
    virtual HRESULT MoveFirst() = 0;
    virtual HRESULT MoveNext() = 0;
    virtual HRESULT MovePrevious() = 0;
    virtual HRESULT MoveLast() = 0;

    // The current index of a table recordset, by its name ("ID"); kItemNotFound when the table
    // has no index of that name.
    virtual HRESULT PutIndex(const std::string& name) = 0;
    // Seeks the first row (last for "<" and "<=") of the current index whose key compares with
    // the keys as asked: "=", "<", "<=", ">=" or ">". NoMatch tells whether it found none; then
    // there is no current row.
    virtual HRESULT Seek(const std::string& comparison, const std::vector<Variant>& keys) = 0;
    HRESULT NoMatch(bool* no_match) const;
    // Where the current row stands among the rows in the recordset's order, from 0 (the first
    // row, or before it) to 100 (after the last). An estimate, as DAO's is: rows that other users
    // add or delete are counted again only once the recordset moves to its first or last row.
    // A forward-only recordset gives kNotSupported.
    virtual HRESULT GetPercentPosition(float* percent) = 0;

    virtual HRESULT AddNew() = 0;
    virtual HRESULT Edit() = 0;
    // update_type 1 (regular); `force` is accepted for the callers' sake and changes nothing.
    virtual HRESULT Update(int update_type = kUpdateRegular, bool force = false) = 0;
    HRESULT CancelUpdate(int update_type = kUpdateRegular);
    virtual HRESULT Delete() = 0;

protected:
    HRESULT CheckOpen(const char* source) const;
    void SetColumns(std::vector<ColumnInfo> columns);

    std::shared_ptr<RowState> row_ = std::make_shared<RowState>();
    std::shared_ptr<Fields> fields_;
    bool bof_ = true;
    bool eof_ = true;
    bool no_match_ = false;
};

// Opens a table recordset on the table (found without case): kItemNotFound when the table does
// not exist. An append-only recordset (option 8) shows no rows; a read-only database, the
// read-only option (4) or lock mode 4 make it refuse AddNew, Edit and Delete with kReadOnly.
HRESULT OpenTableRecordset(const std::shared_ptr<DatabaseCore>& core, const std::string& table,
                           int options, int lock_edit, std::shared_ptr<Recordset>* out);

// Opens a forward-only recordset on a SQLite statement (code page 1252 text) with its bound
// values, one per ?k in order, after committing the open batch.
HRESULT OpenQueryRecordset(const std::shared_ptr<DatabaseCore>& core, const std::string& sql,
                           const std::vector<Variant>& values, std::shared_ptr<Recordset>* out);

// Checks a recordset type, options and lock mode against what the layer offers.
HRESULT CheckRecordsetArguments(int type, int options, int lock_edit, const char* source);

}  // namespace platform::dao
