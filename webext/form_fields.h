#pragma once
// The form fields of one request: name=value pairs of the request body (POST) or the query
// string (GET), decoded, in request order.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/isapi/extension_interface.h"

namespace webext {

// A name of this many characters or more makes the whole list malformed.
inline constexpr std::size_t kFormFieldNameLimit = 256;
// The most body bytes taken from the preloaded bytes, or asked of one client read.
inline constexpr std::uint32_t kFormReadPiece = 65536;
// A body announced above this is not read: it counts as no fields.
inline constexpr std::uint32_t kFormBodyLimit = 64 * 1024;

struct FormField {
    std::string name;
    std::string value;
    bool has_control = false;  // the value holds a character below space
    int instance = 0;          // earlier fields of the same name, compared without case
};

using FormFieldList = std::vector<FormField>;

// Parses the characters: nullopt for a malformed list (a name not ended by "=", or one of
// kFormFieldNameLimit characters or more), which counts as no fields.
std::optional<FormFieldList> ParseFormFields(std::string_view source);

// The fields of the request: POST parses the body, GET the query string (the method compared
// without case); any other method, or a body above kFormBodyLimit, gives none.
std::optional<FormFieldList> ReadFormFields(platform::isapi::EXTENSION_CONTROL_BLOCK* block);

// The first field of that name, compared without case, or null.
const FormField* FindFormField(const std::optional<FormFieldList>& fields, std::string_view name);

void FreeFormFields(std::optional<FormFieldList>& fields);

}  // namespace webext
