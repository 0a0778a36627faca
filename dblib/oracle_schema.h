#pragma once
// The schema of the major-5 database: its five tables by schema number, each with its ordered
// column definitions (as the system has always written them) and the number of columns expected,
// and what the server, a PostgreSQL one, needs of them: the definitions in its dialect and the
// comparison of the columns it reports with the definitions.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dblib {

inline constexpr int kOracleAccessLog = 0;
inline constexpr int kOracleRemoteID = 1;
inline constexpr int kOracleMachineID = 2;
inline constexpr int kOracleUserID = 3;
inline constexpr int kOracleNetworkMap = 4;
inline constexpr int kOracleTableCount = 5;

struct OracleTable {
    const char* name;
    std::span<const char* const> definitions;
    // Columns a complete table has; the list of Network_Map is held but never used.
    size_t expected;
};

// By schema number; null for any other number.
const OracleTable* OracleSchemaTable(int schema);

// The schema number of identity table t (0 remote, 1 machine, 2 user).
inline constexpr int OracleSchemaOfIDTable(int t) { return t + 1; }

// A definition in PostgreSQL's dialect: the type Number becomes numeric and VARCHAR2(n)
// varchar(n), the rest stays as written.
std::string PostgresColumnDefinition(std::string_view definition);

// The type name as the definitions write it, of a type name the server reports: numeric gives
// NUMBER, character varying VARCHAR2, any other stays as it is.
std::string OracleTypeName(std::string_view server_type);

// The comparison of a table's columns, as the server reports them in column order (name and type
// name of the server), with the table's definitions.
struct ColumnCheck {
    bool mismatch = false;
    size_t matched = 0;  // leading columns equal to the definitions
};
// Each column forms "<name> <type as the definitions write it>", which must equal the start of
// the definition at its position, letter case aside. The first difference is a mismatch; columns
// beyond the definitions are not looked at.
ColumnCheck CompareTableColumns(const OracleTable& table,
                                std::span<const std::pair<std::string, std::string>> columns);

// Whether `text` equals the start of `definition`, letter case aside.
bool ColumnMatchesDefinition(std::string_view text, std::string_view definition);

}  // namespace dblib
