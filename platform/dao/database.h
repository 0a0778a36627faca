#pragma once
// The DAO engine and its databases: a Jet database here is a SQLite file of the same name.

#include <memory>
#include <string>

#include "platform/dao/batch_clock.h"
#include "platform/dao/query_def.h"
#include "platform/dao/recordset.h"
#include "platform/dao/table_def.h"

namespace platform::dao {

class Database;
class DatabaseCore;

class Engine : public Object {
public:
    explicit Engine(EngineOptions options = {}) : options_(std::move(options)) {}

    // Opens an existing file; never creates one: kFileNotFound when it does not exist,
    // kFileInUse when another user holds it exclusively (or this open asks for exclusive use
    // while others hold it), kBadFormat when it is not a database. `connect` is accepted and
    // ignored, as for a Jet file.
    HRESULT OpenDatabase(const std::string& name, bool exclusive, bool read_only,
                         const std::string& connect, std::shared_ptr<Database>* out);
    // Makes a new, empty database and opens it; kDatabaseExists when the file exists. Text
    // always compares without case (the locale of the general sort order); `locale` and
    // `option` are accepted as DAO takes them.
    HRESULT CreateDatabase(const std::string& name, const std::string& locale,
                           const Variant& option, std::shared_ptr<Database>* out);

private:
    EngineOptions options_;
};

class Database : public Object {
public:
    explicit Database(std::shared_ptr<DatabaseCore> core) : core_(std::move(core)) {}
    ~Database() override;

    // Commits the open batch and closes the file; recordsets of it fail afterwards.
    HRESULT Close();
    const std::string& Name() const;
    bool ReadOnly() const;

    HRESULT GetTableDefs(std::shared_ptr<TableDefs>* out) const;
    // A table recordset (type 1) of a table, or a forward-only recordset (type 8) of a table, a
    // stored query without parameters, or a SELECT text. kItemNotFound when the source names
    // nothing.
    HRESULT OpenRecordset(const std::string& source, int type, int options, int lock_edit,
                          std::shared_ptr<Recordset>* out) const;
    // A new table definition, not yet part of the file (TableDefs::Append adds it). The source
    // table and connect texts of an attached table are not supported: they must be empty.
    HRESULT CreateTableDef(const std::string& name, int attributes, const std::string& source_table,
                           const std::string& connect, std::shared_ptr<TableDef>* out) const;
    // kObjectNotFound when no query definition has the name.
    HRESULT OpenQueryDef(const std::string& name, std::shared_ptr<QueryDef>* out) const;
    HRESULT CreateQueryDef(const std::string& name, const std::string& sql,
                           std::shared_ptr<QueryDef>* out) const;
    // Commits the open batch now.
    HRESULT Flush() const;

private:
    std::shared_ptr<DatabaseCore> core_;
};

// Copies the database file `source` to `target` as one consistent picture of its committed
// rows, also of those still in its -wal file, through SQLite's online backup: other users may go
// on writing meanwhile. The copy is made beside the target and put in its place when whole.
// kDatabaseExists when the target exists and `replace` is not set; kFileNotFound when there is no
// source. A replaced target's own -wal and -shm files are removed with it.
HRESULT CopyDatabaseFile(const std::string& source, const std::string& target, bool replace,
                         const EngineOptions& options = {});

}  // namespace platform::dao
