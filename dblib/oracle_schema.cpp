#include "dblib/oracle_schema.h"

#include <array>
#include <cctype>

namespace dblib {
namespace {

constexpr std::array<const char*, 13> kAccessLog = {
    "Time Number",        "SrcUser Number",    "SrcMachine Number", "SrcRemote Number",
    "DestUser Number",    "DestMachine Number", "DestRemote Number", "URL VARCHAR2(255)",
    "Volume Number",      "Duration Number",   "Type Number",       "Subtype Number",
    "Subject VARCHAR2(255)"};
constexpr std::array<const char*, 3> kRemoteID = {"ID Number primary key", "Name VARCHAR2(40)",
                                                  "Address Number"};
constexpr std::array<const char*, 8> kMachineID = {
    "ID Number primary key", "Name VARCHAR2(40)",  "IP_Address Number", "MAC_Vendor Number",
    "MAC_Adapter Number",    "IPX_Network Number", "Last_User Number",  "Source Number"};
constexpr std::array<const char*, 2> kUserID = {"ID Number primary key", "Name VARCHAR2(16)"};
constexpr std::array<const char*, 7> kNetworkMap = {
    "Timestamp Number", "From_Address Number", "To_Address Number", "Distance Number",
    "Delay Number",     "Source Number",       "Dest Number"};

const std::array<OracleTable, kOracleTableCount> kTables = {{
    {"AccessLog", kAccessLog, 13},
    {"RemoteID", kRemoteID, 3},
    {"MachineID", kMachineID, 8},
    {"UserID", kUserID, 2},
    {"Network_Map", kNetworkMap, 7},
}};

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) return false;
    }
    return true;
}

bool IsWordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

}  // namespace

const OracleTable* OracleSchemaTable(int schema) {
    if (schema < 0 || schema >= kOracleTableCount) return nullptr;
    return &kTables[static_cast<size_t>(schema)];
}

std::string PostgresColumnDefinition(std::string_view definition) {
    std::string out;
    size_t i = 0;
    while (i < definition.size()) {
        if (!IsWordChar(definition[i])) {
            out.push_back(definition[i++]);
            continue;
        }
        size_t end = i;
        while (end < definition.size() && IsWordChar(definition[end])) ++end;
        const std::string_view word = definition.substr(i, end - i);
        if (EqualNoCase(word, "Number")) {
            out += "numeric";
        } else if (EqualNoCase(word, "VARCHAR2")) {
            out += "varchar";
        } else {
            out += word;
        }
        i = end;
    }
    return out;
}

std::string OracleTypeName(std::string_view server_type) {
    if (EqualNoCase(server_type, "numeric")) return "NUMBER";
    if (EqualNoCase(server_type, "character varying")) return "VARCHAR2";
    return std::string(server_type);
}

bool ColumnMatchesDefinition(std::string_view text, std::string_view definition) {
    return text.size() <= definition.size() && EqualNoCase(text, definition.substr(0, text.size()));
}

ColumnCheck CompareTableColumns(const OracleTable& table,
                                std::span<const std::pair<std::string, std::string>> columns) {
    ColumnCheck check;
    for (const auto& [name, type] : columns) {
        if (check.matched >= table.definitions.size()) break;
        const std::string text = name + " " + OracleTypeName(type);
        if (!ColumnMatchesDefinition(text, table.definitions[check.matched])) {
            check.mismatch = true;
            break;
        }
        ++check.matched;
    }
    return check;
}

}  // namespace dblib
