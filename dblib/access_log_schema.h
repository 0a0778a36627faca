#pragma once
// The table AccessLog of VTLDBASE.MDB and its stored query QueryAccessLog. The engine creates the
// table (or adds its missing columns) and renews the query text at every start from these
// definitions; the column positions are the ordinals the readers and writers use.

#include <cstddef>
#include <span>
#include <string_view>

#include "platform/dao/dao.h"

namespace dblib {

inline constexpr char kAccessLogTable[] = "AccessLog";
inline constexpr char kAccessLogTimeIndex[] = "Time";
inline constexpr char kQueryAccessLog[] = "QueryAccessLog";

struct AccessLogColumn {
    const char* name;
    int type;  // kDbInteger, kDbLong or kDbText
    int size;  // -1: none given
    bool indexed;
};

// Every column in table order; Subject, the last, exists only where mail subjects are kept.
std::span<const AccessLogColumn> AccessLogColumns();
inline constexpr std::size_t kAccessLogSubjectColumn = 12;

// Creates the table AccessLog from AccessLogColumns(), with Subject only when `subject` is set,
// its text columns taking empty texts, and the index "Time" on Time: the table the engine makes
// for a database without one, and the database tools for a new destination. kTableExists when the
// database has the table.
platform::dao::HRESULT CreateAccessLogTable(platform::dao::Database& database, bool subject);

// The SQL text of QueryAccessLog (550 characters).
inline constexpr std::string_view kQueryAccessLogText =
    "PARAMETERS Start Long, Stop Long, Machine Long, Remote Long;\n"
    "SELECT *\n"
    "FROM AccessLog\n"
    "WHERE (AccessLog.Time Between [Start] And [Stop])\n"
    "AND\n"
    "(\n"
    "   (\n"
    "      (\n"
    "         (AccessLog.SrcMachine = [Machine])\n"
    "         OR\n"
    "         (AccessLog.DestMachine = [Machine])\n"
    "      )\n"
    "      AND\n"
    "      ([Machine]<>0)\n"
    "   )\n"
    "   OR\n"
    "   (\n"
    "      (\n"
    "         (AccessLog.SrcRemote = [Remote])\n"
    "         OR\n"
    "         (AccessLog.DestRemote = [Remote])\n"
    "      )\n"
    "      AND\n"
    "      ([Remote]<>0)\n"
    "   )\n"
    "   OR\n"
    "   (\n"
    "      ([Machine]=0)\n"
    "      AND\n"
    "      ([Remote]=0)\n"
    "   )\n"
    ")\n"
    "ORDER BY AccessLog.Time;\n";
static_assert(kQueryAccessLogText.size() == 550);

}  // namespace dblib
