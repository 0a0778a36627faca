#include "platform/isapi/extension_host.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace platform::isapi {
namespace {

// One request while its extension call runs; only the thread of that call touches it.
struct RunningRequest {
    const ExtensionRequest* request = nullptr;
    std::size_t read_offset = 0;
    bool header_sent = false;
    std::string status;
    std::string header;
    std::string body;
};

class RequestTable {
public:
    ConnectionHandle Add(RunningRequest* request) {
        std::lock_guard<std::mutex> guard(mutex_);
        const ConnectionHandle handle = ++last_;
        requests_.emplace(handle, request);
        return handle;
    }
    void Remove(ConnectionHandle handle) {
        std::lock_guard<std::mutex> guard(mutex_);
        requests_.erase(handle);
    }
    RunningRequest* Find(ConnectionHandle handle) {
        std::lock_guard<std::mutex> guard(mutex_);
        const auto found = requests_.find(handle);
        return found == requests_.end() ? nullptr : found->second;
    }

private:
    std::mutex mutex_;
    ConnectionHandle last_ = 0;  // handles are never reused
    std::unordered_map<ConnectionHandle, RunningRequest*> requests_;
};

RequestTable& Requests() {
    static auto* table = new RequestTable;
    return *table;
}

bool GetServerVariable(ConnectionHandle connection, const char* name, void* buffer,
                       std::uint32_t* size) {
    RunningRequest* running = Requests().Find(connection);
    if (running == nullptr || name == nullptr || size == nullptr) return false;
    const auto& variables = running->request->server_variables;
    const auto found = std::find_if(variables.begin(), variables.end(),
                                    [name](const auto& entry) { return entry.first == name; });
    if (found == variables.end()) {
        *size = 0;
        return false;
    }
    const std::string& value = found->second;
    const auto needed = static_cast<std::uint32_t>(value.size() + 1);
    if (buffer == nullptr || *size < needed) {
        *size = needed;
        return false;
    }
    std::memcpy(buffer, value.c_str(), needed);
    *size = needed;
    return true;
}

bool WriteClient(ConnectionHandle connection, const void* buffer, std::uint32_t* bytes,
                 std::uint32_t) {
    RunningRequest* running = Requests().Find(connection);
    if (running == nullptr || bytes == nullptr || (buffer == nullptr && *bytes != 0)) return false;
    running->body.append(static_cast<const char*>(buffer), *bytes);
    return true;
}

bool ReadClient(ConnectionHandle connection, void* buffer, std::uint32_t* size) {
    RunningRequest* running = Requests().Find(connection);
    if (running == nullptr || size == nullptr || (buffer == nullptr && *size != 0)) return false;
    const std::string& body = running->request->body;
    const std::size_t count = std::min<std::size_t>(*size, body.size() - running->read_offset);
    if (count > 0) std::memcpy(buffer, body.data() + running->read_offset, count);
    running->read_offset += count;
    *size = static_cast<std::uint32_t>(count);
    return true;
}

bool ServerSupportFunction(ConnectionHandle connection, std::uint32_t request, void* buffer,
                           std::uint32_t*, void* data) {
    RunningRequest* running = Requests().Find(connection);
    if (running == nullptr || request != HSE_REQ_SEND_RESPONSE_HEADER) return false;
    // A response has one header: a second one cannot be sent after the first.
    if (running->header_sent) return false;
    running->header_sent = true;
    if (buffer != nullptr) running->status = static_cast<const char*>(buffer);
    if (data != nullptr) running->header = static_cast<const char*>(data);
    return true;
}

}  // namespace

bool ExtensionHost::Load(const std::string& library_name) {
    proc_ = nullptr;
    error_.clear();
    if (!library_.Open(library_name)) {
        error_ = library_.error();
        return false;
    }
    const auto get_version =
        library_.FindFunction<GetExtensionVersionFunction>(kGetExtensionVersionName);
    const auto proc = get_version != nullptr
                          ? library_.FindFunction<HttpExtensionProcFunction>(kHttpExtensionProcName)
                          : nullptr;
    if (get_version == nullptr || proc == nullptr) {
        error_ = library_.error();
        library_.Close();
        return false;
    }
    version_ = HSE_VERSION_INFO{};
    if (!get_version(&version_)) {
        error_ = "the extension " + library_.path() + " refused to load";
        library_.Close();
        return false;
    }
    version_.description[kExtensionDescriptionLength - 1] = '\0';
    proc_ = proc;
    return true;
}

ExtensionResponse ExtensionHost::Run(const ExtensionRequest& request) const {
    RunningRequest running;
    running.request = &request;
    const auto preloaded = static_cast<std::uint32_t>(
        std::min<std::size_t>(request.body.size(), kPreloadedBodyLimit));
    running.read_offset = preloaded;

    EXTENSION_CONTROL_BLOCK block;
    block.version = kServerInterfaceVersion;
    block.method = request.method.c_str();
    block.query_string = request.query_string.c_str();
    block.path_info = request.path_info.c_str();
    block.content_type = request.content_type.c_str();
    block.total_bytes = static_cast<std::uint32_t>(request.body.size());
    block.available_bytes = preloaded;
    block.available_data = reinterpret_cast<const std::uint8_t*>(request.body.data());
    block.GetServerVariable = &GetServerVariable;
    block.WriteClient = &WriteClient;
    block.ReadClient = &ReadClient;
    block.ServerSupportFunction = &ServerSupportFunction;

    block.connection = Requests().Add(&running);
    const std::uint32_t result = proc_(&block);
    Requests().Remove(block.connection);

    ExtensionResponse response;
    if (result != HSE_STATUS_SUCCESS) return response;
    std::optional<ResponseHead> head = ParseResponseHeader(running.status, running.header);
    if (!head) return response;
    if (running.status.empty() && block.status_code >= 100 && block.status_code <= 599) {
        head->status_code = block.status_code;
    }
    response.ok = true;
    response.body = std::move(head->body_start);
    response.body += running.body;
    head->body_start.clear();
    response.head = std::move(*head);
    return response;
}

}  // namespace platform::isapi
