#pragma once
// DAO's error numbers as HRESULTs, their descriptions, and the per-thread error information that
// a failing call leaves behind (what the wrapper's error log reads back).

#include <cstdint>
#include <optional>
#include <string>

namespace platform::dao {

// 0 for success, else a DAO error (0x800A0000 + DAO number) or a COM error code.
using HRESULT = std::int32_t;

constexpr HRESULT kOk = 0;

constexpr HRESULT MakeDaoError(int number) {
    return static_cast<HRESULT>(0x800A0000u | static_cast<std::uint32_t>(number));
}

// The DAO number of a DAO error, or 0 for any other code.
constexpr int DaoNumber(HRESULT code) {
    const auto u = static_cast<std::uint32_t>(code);
    return (u & 0xFFFF0000u) == 0x800A0000u ? static_cast<int>(u & 0xFFFFu) : 0;
}

// The DAO errors this layer raises. Callers compare exact values: a missing query definition
// (kObjectNotFound) and a missing table or field (kItemNotFound) are different errors.
constexpr HRESULT kInvalidArgument = MakeDaoError(3001);
constexpr HRESULT kTableExists = MakeDaoError(3010);
constexpr HRESULT kObjectNotFound = MakeDaoError(3011);
constexpr HRESULT kObjectExists = MakeDaoError(3012);
constexpr HRESULT kUpdateWithoutEdit = MakeDaoError(3020);
constexpr HRESULT kNoCurrentRecord = MakeDaoError(3021);
constexpr HRESULT kDuplicateKey = MakeDaoError(3022);
constexpr HRESULT kFileNotFound = MakeDaoError(3024);
constexpr HRESULT kDiskFull = MakeDaoError(3026);
constexpr HRESULT kReadOnly = MakeDaoError(3027);
constexpr HRESULT kDiskError = MakeDaoError(3043);
constexpr HRESULT kFileInUse = MakeDaoError(3045);
constexpr HRESULT kCannotOpenFile = MakeDaoError(3051);
constexpr HRESULT kTooFewParameters = MakeDaoError(3061);
constexpr HRESULT kSyntaxError = MakeDaoError(3075);
constexpr HRESULT kFieldTooSmall = MakeDaoError(3163);
constexpr HRESULT kRecordDeleted = MakeDaoError(3167);
constexpr HRESULT kFieldExists = MakeDaoError(3191);
constexpr HRESULT kDatabaseExists = MakeDaoError(3204);
constexpr HRESULT kLocked = MakeDaoError(3218);
constexpr HRESULT kInvalidOperation = MakeDaoError(3219);
constexpr HRESULT kNotSupported = MakeDaoError(3251);
constexpr HRESULT kNoFields = MakeDaoError(3264);
constexpr HRESULT kItemNotFound = MakeDaoError(3265);
constexpr HRESULT kNoCurrentIndex = MakeDaoError(3019);
constexpr HRESULT kBadFormat = MakeDaoError(3343);
constexpr HRESULT kObjectInvalid = MakeDaoError(3420);
constexpr HRESULT kTypeConversion = MakeDaoError(3421);

// COM codes the layer and the wrapper use.
constexpr HRESULT kOutOfMemory = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT kParamNotFound = static_cast<HRESULT>(0x80020004u);  // DISP_E_PARAMNOTFOUND
constexpr HRESULT kTypeMismatch = static_cast<HRESULT>(0x80020005u);   // DISP_E_TYPEMISMATCH

// The generic text of a code ("No current record."), or empty when the layer has none.
std::string DescribeError(HRESULT code);

// What the last failing call on this thread left: where it failed and what went wrong.
struct ErrorInfo {
    std::string source;       // "DAO.Database", "DAO.Recordset", ...
    std::string description;  // code page 1252 text, names inserted
};

// Records the error information of a failing call and returns its code.
HRESULT Fail(HRESULT code, std::string source, std::string description);
// Records the generic description of the code.
HRESULT Fail(HRESULT code, std::string source);

// Takes the calling thread's error information, leaving none behind.
std::optional<ErrorInfo> TakeErrorInfo();
void ClearErrorInfo();

}  // namespace platform::dao
