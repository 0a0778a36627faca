#include "platform/dao/dao_error.h"

#include <utility>

namespace platform::dao {

namespace {

thread_local std::optional<ErrorInfo> t_error;

struct Description {
    HRESULT code;
    const char* text;
};

// Our own wording of DAO's messages; the numbers are the ones callers test.
constexpr Description kDescriptions[] = {
    {kInvalidArgument, "Invalid argument."},
    {kTableExists, "Table already exists."},
    {kObjectNotFound, "The database engine could not find the object."},
    {kObjectExists, "Object already exists."},
    {kUpdateWithoutEdit, "Update or CancelUpdate without AddNew or Edit."},
    {kNoCurrentRecord, "No current record."},
    {kDuplicateKey, "The change would create duplicate values in a unique index."},
    {kFileNotFound, "Could not find file."},
    {kDiskFull, "Not enough space on disk."},
    {kReadOnly, "Cannot update. Database or object is read-only."},
    {kDiskError, "Disk or network error."},
    {kFileInUse, "Could not use the file; file already in use."},
    {kCannotOpenFile, "The database engine cannot open the file."},
    {kTooFewParameters, "Too few parameters."},
    {kSyntaxError, "Syntax error in query."},
    {kFieldTooSmall, "The field is too small to accept the amount of data you attempted to add."},
    {kRecordDeleted, "Record is deleted."},
    {kFieldExists, "Cannot define field more than once."},
    {kDatabaseExists, "Database already exists."},
    {kLocked, "Could not update; currently locked."},
    {kInvalidOperation, "Invalid operation."},
    {kNotSupported, "Operation is not supported for this type of object."},
    {kNoFields, "No field defined; cannot append table definition or index."},
    {kItemNotFound, "Item not found in this collection."},
    {kNoCurrentIndex, "Operation invalid without a current index."},
    {kBadFormat, "Unrecognized database format."},
    {kObjectInvalid, "Object invalid or no longer set."},
    {kTypeConversion, "Data type conversion error."},
    {kOutOfMemory, "Not enough memory to complete this operation."},
    {kParamNotFound, "Parameter not found."},
    {kTypeMismatch, "Type mismatch."},
};

}  // namespace

std::string DescribeError(HRESULT code) {
    for (const auto& d : kDescriptions) {
        if (d.code == code) return d.text;
    }
    return {};
}

HRESULT Fail(HRESULT code, std::string source, std::string description) {
    t_error = ErrorInfo{std::move(source), std::move(description)};
    return code;
}

HRESULT Fail(HRESULT code, std::string source) {
    return Fail(code, std::move(source), DescribeError(code));
}

std::optional<ErrorInfo> TakeErrorInfo() {
    std::optional<ErrorInfo> info = std::move(t_error);
    t_error.reset();
    return info;
}

void ClearErrorInfo() { t_error.reset(); }

}  // namespace platform::dao
