#pragma once
// Submit Report: the report request a filled-in report form asks for, built from its fields as
// a ReportParams text for WebRunRequest.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "include/console/report_params.h"
#include "webext/form_fields.h"

namespace webext {

// The request text stays below this many characters; the group id is left out when it would not.
inline constexpr std::size_t kReportRequestLimit = 256;

// The site look-up: an EndpointID (a remote site's has bit 31 set), 0 for a site the engine does
// not know, or the binding's failure codes -1 to -3.
using LookupSiteFunction = std::function<std::int32_t(const char* site)>;

struct ReportRequest {
    // Empty when the form has an error; then `error` holds the last error message found.
    std::optional<std::string> text;
    std::string error;
    console::ReportParams params;
};

// Examines every field before it gives up, so the last error found is the one reported.
ReportRequest BuildReportRequest(const std::optional<FormFieldList>& fields,
                                 const LookupSiteFunction& lookup_site);

// A number as the form sends it: decimal with an optional sign after blanks; no digits gives 0.
std::int32_t FieldNumber(const FormField& field);

}  // namespace webext
