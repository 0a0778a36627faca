#include "webext/web_request.h"

#include <strings.h>

#include <cstring>
#include <string_view>

#include "webext/form_fields.h"
#include "webext/html_output.h"
#include "webext/page_file.h"
#include "webext/report_form.h"
#include "webext/web_rpc_client.h"

namespace webext {
namespace {

namespace isapi = platform::isapi;

std::string ServerVariable(isapi::EXTENSION_CONTROL_BLOCK* block, const char* name) {
    if (block->GetServerVariable == nullptr) return {};
    char value[kClientIdLimit + 1] = {};
    std::uint32_t size = sizeof value;
    if (block->GetServerVariable(block->connection, name, value, &size)) {
        return std::string(value, strnlen(value, kClientIdLimit));
    }
    // A longer value: its first bytes are the id.
    if (size <= sizeof value) return {};
    std::string whole(size, '\0');
    if (!block->GetServerVariable(block->connection, name, whole.data(), &size)) return {};
    whole.resize(strnlen(whole.c_str(), kClientIdLimit));
    return whole;
}

// What one action got: the engine's result (0 when it called nothing) and the page path.
struct ActionResult {
    std::int32_t result = 0;
    char page_file[kWebPageBufferSize] = {};
    std::string message;
};

bool SentWithGet(isapi::EXTENSION_CONTROL_BLOCK* block) {
    return block->method != nullptr && strcasecmp(block->method, "GET") == 0;
}

void Login(isapi::EXTENSION_CONTROL_BLOCK* block, const std::optional<FormFieldList>& fields,
           const std::string& client, ActionResult* r) {
    const FormField* password = FindFormField(fields, "Password");
    // A password in a query string would stand in the server's logs and the browser's history.
    if (password == nullptr || SentWithGet(block)) {
        r->message = "Missing field password";
        return;
    }
    r->message = "Login fail";
    const FormField* cmd = FindFormField(fields, "CmdID");
    const std::string text = password->value.substr(0, kPasswordLimit);
    r->result = CallWebLogin(client.c_str(), text.c_str(), r->page_file,
                             cmd != nullptr ? FieldNumber(*cmd) : 1);
}

void ReportForm(const std::optional<FormFieldList>& fields, const std::string& client,
                ActionResult* r) {
    const FormField* type = FindFormField(fields, "Type");
    if (type == nullptr) {
        r->message = "Missing field report type";
        return;
    }
    const std::int32_t form = FieldNumber(*type);
    if (form < 1 || form > kLastReportForm) {
        r->message = "Unknown Report";
        return;
    }
    r->message = "Report Form is not available";
    r->result = CallWebReportForm(form, r->page_file, client.c_str());
}

void ReadyRequest(const std::optional<FormFieldList>& fields, const std::string& client,
                  ActionResult* r) {
    const FormField* request = FindFormField(fields, "VTLREQUEST");
    if (request == nullptr) {
        r->message = "Missing field VTLREQUEST";
        return;
    }
    if (request->value.size() > kRequestTextLimit) {
        r->message = "VTLREQUEST too long";
        return;
    }
    r->result = CallWebRunRequest(request->value.c_str(), r->page_file, client.c_str());
}

void SubmitReport(const std::optional<FormFieldList>& fields, const std::string& client,
                  ActionResult* r) {
    const ReportRequest request = BuildReportRequest(fields, CallWebLookupSite);
    if (!request.text) {
        r->message = request.error;
        return;
    }
    r->result = CallWebRunRequest(request.text->c_str(), r->page_file, client.c_str());
}

void Answer(isapi::EXTENSION_CONTROL_BLOCK* block, const ActionResult& r) {
    if (r.result == 4) {
        // The engine names its template dummy.htm here: nothing of it is sent or deleted.
        WriteHtmlEscaped(block, kNoAccessMessage);
        return;
    }
    if (r.result == kWebCallFailed) {
        WriteHtmlEscaped(block, kNotRunningMessage);
        return;
    }
    if (r.result < 0) {
        WriteHtmlEscaped(block, kErrorMessage);
        return;
    }
    const std::string path(r.page_file, strnlen(r.page_file, sizeof r.page_file));
    if (r.result == 0 || path.empty()) {
        WriteHtmlEscaped(block, r.message);
        return;
    }
    if (SendPageFile(block, path, r.result == 2) == PageFileSend::kRefused) {
        WriteHtmlEscaped(block, kErrorMessage);
    }
}

}  // namespace

std::string WebClientId(isapi::EXTENSION_CONTROL_BLOCK* block) {
    std::string id = ServerVariable(block, "REMOTE_HOST");
    if (id.empty()) id = ServerVariable(block, "REMOTE_ADDR");
    return id;
}

std::uint32_t HandleWebRequest(isapi::EXTENSION_CONTROL_BLOCK* block) {
    std::optional<FormFieldList> fields = ReadFormFields(block);
    if (block->ServerSupportFunction != nullptr) {
        std::string header = kResponseHeader;
        auto size = static_cast<std::uint32_t>(header.size());
        block->ServerSupportFunction(block->connection, isapi::HSE_REQ_SEND_RESPONSE_HEADER,
                                     nullptr, &size, header.data());
    }
    const std::string client = WebClientId(block);
    WriteHtmlHeader(block, kPageTitle);
    if (const FormField* submit = FindFormField(fields, "Submit")) {
        ActionResult r;
        const std::string_view action = submit->value;
        const auto is = [&](const char* name) {
            return action.size() == std::strlen(name) &&
                   strncasecmp(action.data(), name, action.size()) == 0;
        };
        if (is("Login")) {
            Login(block, fields, client, &r);
        } else if (is("Logout")) {
            r.message = "Logout fail";
            r.result = CallWebLogout(client.c_str(), r.page_file);
        } else if (is("ReportForm")) {
            ReportForm(fields, client, &r);
        } else if (is("VTLREQUEST")) {
            ReadyRequest(fields, client, &r);
        } else if (is("Submit Report")) {
            SubmitReport(fields, client, &r);
        }
        Answer(block, r);
    }
    FreeFormFields(fields);
    WriteHtmlFooter(block);
    return isapi::HSE_STATUS_SUCCESS;
}

}  // namespace webext
