#pragma once
// The engine's thin wrapper over the Jet database (platform/dao): holders that each keep one
// reference to a database object, the operations the engine's modules need, and the constants
// every module that reads or writes the database shares.
//
// Errors travel three ways, kept apart: operations that return an HRESULT log nothing (the
// caller logs with its own source and line); operations that return a bool log their failures
// under the source "orbdao"; the value and item helpers throw ComError.

#include <memory>
#include <string>

#include "engine/storage/dao_error_log.h"
#include "platform/dao/dao.h"

namespace engine {

using platform::dao::Variant;

// A left-out optional argument.
inline const Variant DaoMissing = Variant::Error(platform::dao::kParamNotFound);

// Column ordinals of the identity tables (RemoteID, MachineID, UserID). Two constants share the
// value 2: Address is the third column of RemoteID, IP Address that of MachineID.
inline const Variant kIdColumnID = Variant::I4(0);
inline const Variant kIdColumnName = Variant::I4(1);
inline const Variant kIdColumnAddress = Variant::I4(2);
inline const Variant kIdColumnIPAddress = Variant::I4(2);
inline const Variant kIdColumnMACVendor = Variant::I4(3);
inline const Variant kIdColumnMACAdapter = Variant::I4(4);
inline const Variant kIdColumnIPXNetwork = Variant::I4(5);
inline const Variant kIdColumnLastUser = Variant::I4(6);
inline const Variant kIdColumnSource = Variant::I4(7);

// Column ordinals of AccessLog.
inline const Variant kLogColumnTime = Variant::I4(0);
inline const Variant kLogColumnSrcUser = Variant::I4(1);
inline const Variant kLogColumnSrcMachine = Variant::I4(2);
inline const Variant kLogColumnSrcRemote = Variant::I4(3);
inline const Variant kLogColumnDestUser = Variant::I4(4);
inline const Variant kLogColumnDestMachine = Variant::I4(5);
inline const Variant kLogColumnDestRemote = Variant::I4(6);
inline const Variant kLogColumnURL = Variant::I4(7);
inline const Variant kLogColumnVolume = Variant::I4(8);
inline const Variant kLogColumnDuration = Variant::I4(9);
inline const Variant kLogColumnType = Variant::I4(10);
inline const Variant kLogColumnSubtype = Variant::I4(11);
inline const Variant kLogColumnSubject = Variant::I4(12);

// Column ordinals of Network_Map.
inline const Variant kMapColumnTimestamp = Variant::I4(0);
inline const Variant kMapColumnFrom = Variant::I4(1);
inline const Variant kMapColumnTo = Variant::I4(2);
inline const Variant kMapColumnDistance = Variant::I4(3);
inline const Variant kMapColumnDelay = Variant::I4(4);
inline const Variant kMapColumnSource = Variant::I4(5);
inline const Variant kMapColumnDest = Variant::I4(6);

// Parameter names of QueryAccessLog and QueryNetworkMap.
inline const Variant kParamStart = Variant::Text("Start");
inline const Variant kParamStop = Variant::Text("Stop");
inline const Variant kParamMachine = Variant::Text("Machine");
inline const Variant kParamRemote = Variant::Text("Remote");
inline const Variant kParamSrc = Variant::Text("Src");
inline const Variant kParamDst = Variant::Text("Dst");

// The index of the identity tables.
inline const std::string kIndexID = "ID";

// The locale a new database is made with: the general sort order, code page 1252.
inline constexpr char kDaoNewDatabaseLocale[] = ";LANGID=0x0409;CP=1252;COUNTRY=0";

// An operation on an empty holder.
inline constexpr HRESULT kDaoEmptyHolder = static_cast<HRESULT>(0x80004003u);  // E_POINTER

// Holds one reference to a database object, or none. Copying a holder takes a further
// reference; re-pointing or destroying it drops the one it held.
class DaoObject {
public:
    DaoObject() = default;
    DaoObject(const DaoObject&) = default;
    DaoObject& operator=(const DaoObject&) = default;
    virtual ~DaoObject();

    bool IsEmpty() const { return object_ == nullptr; }

protected:
    std::shared_ptr<platform::dao::Object> object_;
};

template <class T>
class DaoHolder : public DaoObject {
public:
    T* get() const { return static_cast<T*>(object_.get()); }
    T* operator->() const { return get(); }
    // A further reference to the object, which closes nothing when dropped.
    std::shared_ptr<T> shared() const { return std::static_pointer_cast<T>(object_); }
    void Set(std::shared_ptr<T> object) { object_ = std::move(object); }
    void Reset() { object_.reset(); }
};

class DaoField : public DaoHolder<platform::dao::Field> {
public:
    // A copy of the value; Empty for an empty holder. Throws ComError.
    Variant GetValue() const;
    // Throws ComError.
    void SetValue(const Variant& value) const;
};

class DaoFields : public DaoHolder<platform::dao::Fields> {
public:
    // By ordinal (I4) or name (Text). Throws ComError.
    DaoField Item(const Variant& index) const;
    // The field of that name, without logging when there is none.
    bool Find(const std::string& name, DaoField& field) const;
};

class DaoIndexes : public DaoHolder<platform::dao::Indexes> {};
class DaoIndexFields : public DaoHolder<platform::dao::IndexFields> {};

class DaoParameter : public DaoHolder<platform::dao::Parameter> {
public:
    // Throws ComError.
    void SetValue(const Variant& value) const;
};

class DaoParameters : public DaoHolder<platform::dao::Parameters> {
public:
    // Throws ComError.
    DaoParameter Item(const Variant& name) const;
};

class DaoTableDefs : public DaoHolder<platform::dao::TableDefs> {};

class DaoRecordset : public DaoHolder<platform::dao::Recordset> {
public:
    ~DaoRecordset() override;
    // Closes the recordset; its fields and the field members bound to it keep their references.
    void Close();
    // Binds a field member once, by ordinal: false (nothing logged) while the recordset is not
    // open; a failed lookup is logged.
    bool BindField(DaoField& field, const Variant& ordinal) const;
    // A failure is logged and reads as false.
    bool IsEOF() const;
    bool IsBOF() const;

    DaoFields& fields() { return fields_; }
    // Points the holder at an opened recordset and fetches its fields (that call's result).
    HRESULT Attach(std::shared_ptr<platform::dao::Recordset> recordset);

private:
    DaoFields fields_;
};

class DaoQueryDef : public DaoHolder<platform::dao::QueryDef> {
public:
    ~DaoQueryDef() override;
    void Close();
    // Runs the query into the recordset; failures are logged.
    bool OpenRecordset(DaoRecordset& recordset, int type, int options, int lock_edit);

    DaoParameters& parameters() { return parameters_; }
    // Points the holder at a query definition and fetches its parameters.
    HRESULT Attach(std::shared_ptr<platform::dao::QueryDef> query_def);

private:
    DaoParameters parameters_;
};

class DaoIndex : public DaoHolder<platform::dao::Index> {
public:
    HRESULT GetFields(DaoIndexFields& fields) const;
    DaoIndexFields& fields() { return fields_; }

private:
    DaoIndexFields fields_;
};

class DaoTableDef : public DaoHolder<platform::dao::TableDef> {
public:
    // Adds a field when the table definition lacks it; an existing field is left as it is. A
    // Text field takes zero-length texts either way. size -1: none given.
    bool AddField(const std::string& name, int type, int size);
    // The same, and for a new field an index of the field's name (unique, required, ignoring
    // Nulls when primary). An existing field gets no index.
    bool AddIndexedField(const std::string& name, bool primary, int type, int size);

    DaoFields& fields() { return fields_; }
    DaoIndexes& indexes() { return indexes_; }
    // Points the holder at a table definition and fetches its fields, then its indexes.
    HRESULT Attach(std::shared_ptr<platform::dao::TableDef> table_def);

private:
    // Steps 1-3 of AddField; *existed tells whether the field was there.
    bool EnsureField(const std::string& name, int type, int size, bool* existed);

    // Destroyed before the table definition they belong to.
    DaoFields fields_;
    DaoIndexes indexes_;
};

class DaoDatabase : public DaoHolder<platform::dao::Database> {
public:
    ~DaoDatabase() override;
    void Close();
    HRESULT OpenRecordset(DaoRecordset& recordset, const std::string& source, int type,
                          int options, int lock_edit) const;
    HRESULT CreateTableDef(const std::string& name, int attributes, const char* source_table,
                           const char* connect, DaoTableDef& table_def) const;
    // 0x800A0BC3 (object not found) when the query definition does not exist.
    HRESULT OpenQueryDef(DaoQueryDef& query_def, const std::string& name) const;
};

class DaoEngine : public DaoHolder<platform::dao::Engine> {
public:
    ~DaoEngine() override;
    // Makes the engine object. There is no COM to initialize here, so no thread-state case can
    // make it fail.
    bool Create(const platform::dao::EngineOptions& options = {});
    // Opens the database file; a file that does not exist is created (locale of the general sort
    // order) and opened again with the same arguments, read-only included. Failures write the
    // name as a line of its own, then the error.
    bool OpenDatabase(DaoDatabase& database, const std::string& name, bool exclusive,
                      bool read_only, const char* connect);
    // Drops the engine object; the previous value of the COM flag, always false here.
    bool Release();
};

}  // namespace engine
