#pragma once
// The Oracle Call Interface of version 7, as the database tools use it, answered by a PostgreSQL
// server: the shared library libociw32.so exports the 13 calls below with C linkage, and callers
// load it by name and find the calls by name.
//
// Data areas keep their Oracle sizes. Callers read three fields of a login or cursor area: the
// rows processed (32 bits at offset 4: after `oexec`, the rows an insert, update or delete
// touched, PostgreSQL's command tuples, and 0 for a query; each row `ofetch` delivers adds one),
// the function code of the last call (byte at offset 10) and its return code (16 bits at
// offset 12).
// The library keeps an index into its own handle table in the area, never a pointer; callers
// clear a login area before `olog` and must not change an area while it is in use.

#include <cstdint>

namespace platform::oci {

inline constexpr int kLoginAreaSize = 64;
inline constexpr int kHostAreaSize = 256;
inline constexpr int kCursorAreaSize = 64;
inline constexpr int kRowsProcessedOffset = 4;
inline constexpr int kFunctionCodeOffset = 10;
inline constexpr int kReturnCodeOffset = 12;

// Function codes, as Oracle numbers them. The logon calls (olog, ologof, ocon) have none and
// leave 0.
inline constexpr std::uint8_t kFunctionExecute = 4;    // OEXEC
inline constexpr std::uint8_t kFunctionDefine = 8;     // ODEFIN
inline constexpr std::uint8_t kFunctionFetch = 12;     // OFETCH
inline constexpr std::uint8_t kFunctionOpen = 14;      // OOPEN
inline constexpr std::uint8_t kFunctionClose = 16;     // OCLOSE
inline constexpr std::uint8_t kFunctionBindNumber = 30;  // OBNDRN
inline constexpr std::uint8_t kFunctionParse = 54;     // OPARSE
inline constexpr std::uint8_t kFunctionBindName = 62;  // OBNDRA

// Return codes. 1403 and 1405 are Oracle's; the others are this library's, one per class of
// failure, and `oerhms` gives the server's text for them.
inline constexpr std::uint16_t kNoMoreData = 1403;
inline constexpr std::uint16_t kNullFetched = 1405;
inline constexpr std::uint16_t kConnectionFailed = 9001;   // cannot log on, or the connection is lost
inline constexpr std::uint16_t kSyntaxError = 9002;
inline constexpr std::uint16_t kUndefinedObject = 9003;    // no such table or column
inline constexpr std::uint16_t kConstraintViolated = 9004;
inline constexpr std::uint16_t kOutOfRange = 9005;         // a value that does not fit its type
inline constexpr std::uint16_t kOtherFailure = 9006;       // anything else, misuse of a call included

// External data types of binds and defines.
inline constexpr int kTypeInteger = 3;     // signed binary integer (1, 2, 4 or 8 bytes)
inline constexpr int kTypeString = 5;      // NUL-terminated text
inline constexpr int kTypeUnsigned = 68;   // unsigned binary integer (1, 2, 4 or 8 bytes)

// Language flag of `oparse` (version 7).
inline constexpr std::uint32_t kLanguageVersion7 = 2;

}  // namespace platform::oci

extern "C" {

int opinit(int mode);
int olog(unsigned char* lda, unsigned char* hda, const unsigned char* user, int user_length,
         const unsigned char* password, int password_length, const unsigned char* server,
         int server_length, std::uint32_t mode);
int ologof(unsigned char* lda);
int oopen(unsigned char* cursor, unsigned char* lda, const unsigned char* dbn, int dbn_length,
          int arsize, const unsigned char* user, int user_length);
int oclose(unsigned char* cursor);
int oparse(unsigned char* cursor, const unsigned char* sql, std::int32_t sql_length, int deferred,
           std::uint32_t language);
int obndrn(unsigned char* cursor, int number, unsigned char* value, int value_length, int type,
           int scale, std::int16_t* indicator, const unsigned char* fmt, int fmt_length,
           int fmt_type);
int obndra(unsigned char* cursor, const unsigned char* name, int name_length, unsigned char* value,
           int value_length, int type, int scale, std::int16_t* indicator, std::uint16_t* length,
           std::uint16_t* column_code, std::uint32_t max_size, std::uint32_t* current_size,
           const unsigned char* fmt, int fmt_length, int fmt_type);
int odefin(unsigned char* cursor, int position, unsigned char* buffer, int buffer_length, int type,
           int scale, std::int16_t* indicator, const unsigned char* fmt, int fmt_length,
           int fmt_type, std::uint16_t* length, std::uint16_t* column_code);
int oexec(unsigned char* cursor);
int ofetch(unsigned char* cursor);
int ocon(unsigned char* lda);
int oerhms(unsigned char* lda, std::int16_t code, unsigned char* buffer, int buffer_size);

}  // extern "C"
