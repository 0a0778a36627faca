// Fuzzes the web extension's reading of a report form: the form-field parser over the bytes as a
// browser sends them, then the Submit Report builder over the fields it found. The site look-up
// answers from the site's text, so every outcome of it is reached.
//
// Invariant: a built request is a whole ReportParams text of 18 fields below 256 characters.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "include/console/report_params.h"
#include "webext/form_fields.h"
#include "webext/report_form.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto fields = webext::ParseFormFields(text);
    if (fields) {
        for (const webext::FormField& field : *fields) {
            if (field.name.size() >= webext::kFormFieldNameLimit) std::abort();
        }
    }
    const webext::ReportRequest request =
        webext::BuildReportRequest(fields, [](const char* site) -> std::int32_t {
            const std::string_view s(site);
            if (s.empty()) return 0;
            return static_cast<std::int32_t>(static_cast<unsigned char>(s[0]) % 5) - 3;
        });
    if (request.text) {
        if (request.text->size() >= webext::kReportRequestLimit) std::abort();
        console::ReportParams parsed;
        if (console::ParseReportParams(*request.text, &parsed).fields != console::kReportParamsFields) {
            std::abort();
        }
    }
    return 0;
}
