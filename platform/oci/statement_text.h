#pragma once
// The text work of the oci layer, apart from the server: statements with Oracle placeholders made
// ready for PostgreSQL, the server text of a logon, and numbers read back from the server.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::oci {

struct TranslatedStatement {
    std::string text;                 // placeholders as $1, $2 ...
    std::vector<std::string> names;   // placeholder names (":1" gives "1") in order of first
                                      // appearance, lower case; names[n - 1] is $n
};

// Turns ":1", ":name" ... into $n in order of first appearance (a name seen again takes its first
// number). Quoted texts, quoted identifiers, comments and "::" casts are left as they are.
TranslatedStatement TranslatePlaceholders(std::string_view sql);

// True when the statement's first word is DROP, CREATE, ALTER, TRUNCATE or ANALYZE.
bool IsDataDefinition(std::string_view sql);

// The server text of a logon: empty (the client's defaults), "database", or
// "host:port/database" (the port, or the host and port, may be left out).
struct ServerText {
    std::string host;
    std::string port;
    std::string database;
};
std::optional<ServerText> ParseServerText(std::string_view server);

// A whole number as the server writes it ("-5", "3355443210", "12.000"); nullopt for anything
// else (fractions included) or when it leaves the range of 64-bit integers.
std::optional<std::int64_t> ParseWholeNumber(std::string_view text);
std::optional<std::uint64_t> ParseUnsignedWholeNumber(std::string_view text);

}  // namespace platform::oci
