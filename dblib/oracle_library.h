#pragma once
// The Oracle Call Interface library of the major-5 database, loaded by name at run time and bound
// by its 13 calls (libociw32.so from beside the running program, the oci layer over
// PostgreSQL). One load serves the whole process: the first open loads it, and it is released
// when the last Oracle database object is destroyed.
//
// The texts name the library by the file name the system has always logged ("ociw32.dll"), so
// that the log lines stay the same on every platform.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/oci/oci.h"

namespace dblib {

// The 13 entries, found by name.
struct OracleCalls {
    decltype(&::oclose) oclose = nullptr;
    decltype(&::oerhms) oerhms = nullptr;
    decltype(&::oexec) oexec = nullptr;
    decltype(&::ofetch) ofetch = nullptr;
    decltype(&::opinit) opinit = nullptr;
    decltype(&::olog) olog = nullptr;
    decltype(&::ologof) ologof = nullptr;
    decltype(&::oopen) oopen = nullptr;
    decltype(&::oparse) oparse = nullptr;
    decltype(&::obndra) obndra = nullptr;
    decltype(&::obndrn) obndrn = nullptr;
    decltype(&::odefin) odefin = nullptr;
    decltype(&::ocon) ocon = nullptr;
};

// The library's file name on this platform.
inline constexpr char kOracleLibraryFile[] = "libociw32.so";

// Loads the library and finds its 13 calls; true when all are there (at once when they were
// already). A missing library logs "Unable to load oracle library ociw32.dll"; each missing call
// logs "Unable to find function %s from ociw32.dll", and the library is released again, so that
// nothing is ever called through a missing entry.
bool LoadOracleLibrary();
// Releases the library and forgets its entries and the login area used for error texts.
void UnloadOracleLibrary();
// The entries; all null unless LoadOracleLibrary succeeded.
const OracleCalls& Oci();

// The Oracle database objects of the process: the library is released with the last one.
void AddOracleDatabaseObject();
void RemoveOracleDatabaseObject();

// The login area LogOracleError asks for message texts (an object's, once it has begun its
// logon); an object forgets its own when it goes.
void SetOracleMessageLogin(unsigned char* login_area);
void ForgetOracleMessageLogin(const unsigned char* login_area);

// The name of an OCI function code ("OPARSE" for 54 ...); "not used" for the other codes of 0 to
// 62, and for any code outside that range.
std::string OracleFunctionName(int code);

// Logs the failure recorded in a cursor or login area: "<source> line <line> : ORACLE error when
// processing OCI function <name>" (without a source name "ORACLE error when processing OCI
// function <name>"; with function code 0 "<source> line <line> : ORACLE error" or "ORACLE
// error"), then the server's message for the area's return code (at most 512 bytes, as one line)
// when a login area for texts is set. `source` may be null or empty.
void LogOracleError(const unsigned char* area, const char* source, int line);

// A server message as one log line: its lines joined by a blank, without the lines that only
// repeat the statement and point into it ("LINE 1: ..." and the caret under it), as the
// statement is logged on its own.
std::string OracleMessageLine(std::string_view message);

// The function code and return code recorded in a cursor or login area, and the rows its last
// execute touched (or its fetches delivered).
int OracleFunctionCode(const unsigned char* area);
uint16_t OracleReturnCode(const unsigned char* area);
uint32_t OracleRowsProcessed(const unsigned char* area);

}  // namespace dblib
