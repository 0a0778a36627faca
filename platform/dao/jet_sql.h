#pragma once
// Stored query texts are kept in Jet's dialect, as other programs and the database tools read
// them. Before SQLite prepares one, its PARAMETERS clause is taken off and every [Name] of a
// declared parameter becomes a numbered parameter; other bracketed names are column or table
// names, which SQLite accepts as they are.

#include <string>
#include <string_view>
#include <vector>

#include "platform/dao/dao_error.h"
#include "platform/dao/variant.h"

namespace platform::dao {

struct JetParameter {
    std::string name;  // as declared
    VarType type;      // I2, I4 or Text
};

struct JetQuery {
    std::vector<JetParameter> parameters;  // in declaration order; parameter k is ?k+1
    std::string sql;                       // the statement for SQLite, still code page 1252
};

// Fails with kSyntaxError (and the error information) on a malformed PARAMETERS clause.
HRESULT TranslateJetQuery(std::string_view jet, JetQuery* out);

// Jet compares names without case; only ASCII letters fold, as SQLite's NOCASE does.
bool SameName(std::string_view a, std::string_view b);

}  // namespace platform::dao
