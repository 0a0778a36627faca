#include "platform/isapi/web_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/isapi/request_path.h"
#include "platform/log/event_log.h"

namespace platform::isapi {
namespace {

void LogServerEvent(std::uint32_t code, const std::string& text) {
    const std::string strings[] = {text};
    log::WriteEventLog(kEventSource, code, strings);
}

}  // namespace

struct WebServer::Request {
    std::string target;  // as the client sent it, escapes and all
    bool started = false;
    bool answered = false;
    bool too_large = false;
    ExtensionRequest extension;
};

namespace {

std::string AddressText(const sockaddr* address) {
    if (address == nullptr || address->sa_family != AF_INET) return {};
    char text[INET_ADDRSTRLEN] = {};
    const auto* in = reinterpret_cast<const sockaddr_in*>(address);
    if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text) == nullptr) return {};
    return text;
}

std::string LocalAddress(MHD_Connection* connection) {
    const MHD_ConnectionInfo* info =
        MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
    if (info == nullptr) return {};
    sockaddr_storage local{};
    socklen_t length = sizeof local;
    if (getsockname(info->connect_fd, reinterpret_cast<sockaddr*>(&local), &length) != 0) return {};
    return AddressText(reinterpret_cast<const sockaddr*>(&local));
}

std::string HeaderValue(MHD_Connection* connection, const char* name) {
    const char* value = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, name);
    return value != nullptr ? value : "";
}

// The host the client addressed, without its port; the local address when it named none.
std::string ServerName(MHD_Connection* connection) {
    std::string host = HeaderValue(connection, MHD_HTTP_HEADER_HOST);
    if (!host.empty() && host.front() != '[') {
        const std::size_t colon = host.rfind(':');
        if (colon != std::string::npos) host.resize(colon);
    }
    return host.empty() ? LocalAddress(connection) : host;
}

MHD_Result Send(MHD_Connection* connection, unsigned status, MHD_Response* response) {
    if (response == nullptr) return MHD_NO;
    const MHD_Result queued = MHD_queue_response(connection, status, response);
    MHD_destroy_response(response);
    return queued;
}

MHD_Result SendText(MHD_Connection* connection, unsigned status, std::string_view text,
                    const char* allow = nullptr) {
    MHD_Response* response = MHD_create_response_from_buffer(
        text.size(), const_cast<char*>(text.data()), MHD_RESPMEM_MUST_COPY);
    if (response == nullptr) return MHD_NO;
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, "text/plain");
    if (allow != nullptr) MHD_add_response_header(response, MHD_HTTP_HEADER_ALLOW, allow);
    return Send(connection, status, response);
}

MHD_Result SendBadRequest(MHD_Connection* c) { return SendText(c, 400, "400 Bad Request\n"); }
MHD_Result SendNotFound(MHD_Connection* c) { return SendText(c, 404, "404 Not Found\n"); }
MHD_Result SendTooLarge(MHD_Connection* c) { return SendText(c, 413, "413 Request Entity Too Large\n"); }
MHD_Result SendServerError(MHD_Connection* c) { return SendText(c, 500, "500 Internal Server Error\n"); }

MHD_Result SendStaticFile(MHD_Connection* connection, const std::string& root,
                          std::string_view path, std::string_view method) {
    if (method != MHD_HTTP_METHOD_GET && method != MHD_HTTP_METHOD_HEAD) {
        return SendText(connection, 405, "405 Method Not Allowed\n", "GET, HEAD");
    }
    const StaticFile file = ResolveStaticFile(root, path);
    if (file.result == StaticFile::Result::kBadRequest) return SendBadRequest(connection);
    if (file.result != StaticFile::Result::kFound) return SendNotFound(connection);
    // The path holds no symbolic link any more; one put in its place since is not followed.
    const int fd = ::open(file.path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return SendNotFound(connection);
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return SendNotFound(connection);
    }
    MHD_Response* response =
        MHD_create_response_from_fd(static_cast<std::uint64_t>(info.st_size), fd);
    if (response == nullptr) {
        ::close(fd);
        return MHD_NO;
    }
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, file.content_type);
    return Send(connection, MHD_HTTP_OK, response);
}

std::optional<std::uint64_t> ContentLength(MHD_Connection* connection) {
    const char* text =
        MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
    if (text == nullptr) return std::nullopt;
    std::uint64_t length = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9') return std::nullopt;
        if (length > kBodyLimit) break;  // far enough to refuse it; no overflow
        length = length * 10 + static_cast<std::uint64_t>(*c - '0');
    }
    return length;
}

}  // namespace

struct Handlers {
    static void* RequestStarted(void*, const char* uri, MHD_Connection*) {
        auto* request = new WebServer::Request;
        request->target = uri != nullptr ? uri : "";
        return request;
    }

    static void RequestEnded(void*, MHD_Connection*, void** state, MHD_RequestTerminationCode) {
        delete static_cast<WebServer::Request*>(*state);
        *state = nullptr;
    }

    static void Logger(void*, const char* format, va_list arguments) {
        char text[512];
        std::vsnprintf(text, sizeof text, format, arguments);
        std::string line(text);
        while (!line.empty() && line.back() == '\n') line.pop_back();
        LogServerEvent(kEventServerError, line);
    }

    static MHD_Result Access(void* server_pointer, MHD_Connection* connection, const char*,
                             const char* method, const char*, const char* upload_data,
                             std::size_t* upload_data_size, void** state) {
        auto* server = static_cast<WebServer*>(server_pointer);
        auto* request = static_cast<WebServer::Request*>(*state);
        if (request == nullptr) return MHD_NO;
        if (request->answered) {
            // The answer is queued; what is left of the body is not wanted.
            *upload_data_size = 0;
            return MHD_YES;
        }
        if (!request->started) {
            request->started = true;
            return Begin(*server, connection, method, *request);
        }
        std::string& body = request->extension.body;
        if (*upload_data_size != 0) {
            // A body sent without its length announced is refused once it grows past the limit;
            // the answer can only go out when the client has sent it all, and what comes until
            // then is dropped.
            if (!request->too_large && body.size() + *upload_data_size > kBodyLimit) {
                request->too_large = true;
                std::string().swap(body);
            }
            if (!request->too_large) body.append(upload_data, *upload_data_size);
            *upload_data_size = 0;
            return MHD_YES;
        }
        request->answered = true;
        if (request->too_large) return SendTooLarge(connection);
        return RunExtension(*server, connection, *request);
    }

    // The request's headers are in: static files and refusals are answered now; an extension
    // request waits for its body.
    static MHD_Result Begin(WebServer& server, MHD_Connection* connection, const char* method,
                            WebServer::Request& request) {
        const RequestTarget target = SplitRequestTarget(request.target);
        const std::optional<std::string> path = DecodeRequestPath(target.path);
        if (!path) {
            request.answered = true;
            return SendBadRequest(connection);
        }
        ExtensionRequest& call = request.extension;
        if (!IsExtensionPath(*path, &call.path_info)) {
            request.answered = true;
            return SendStaticFile(connection, server.options_.document_root, target.path, method);
        }
        const std::optional<std::uint64_t> length = ContentLength(connection);
        if (length && *length > kBodyLimit) {
            request.answered = true;
            return SendTooLarge(connection);
        }
        if (length) call.body.reserve(static_cast<std::size_t>(*length));
        call.method = method;
        call.query_string.assign(target.query);
        call.content_type = HeaderValue(connection, MHD_HTTP_HEADER_CONTENT_TYPE);
        return MHD_YES;
    }

    static MHD_Result RunExtension(WebServer& server, MHD_Connection* connection,
                                   WebServer::Request& request) {
        if (!server.extension_.loaded()) return SendServerError(connection);
        ExtensionRequest& call = request.extension;
        const MHD_ConnectionInfo* client =
            MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
        // No reverse look-up: REMOTE_HOST stays empty and the extension names a browser by its
        // address, which a client cannot choose as it can the name its DNS gives.
        call.server_variables = {
            {"REQUEST_METHOD", call.method},
            {"QUERY_STRING", call.query_string},
            {"CONTENT_LENGTH", std::to_string(call.body.size())},
            {"CONTENT_TYPE", call.content_type},
            {"SERVER_NAME", ServerName(connection)},
            {"SERVER_PORT", std::to_string(server.port_)},
            {"SCRIPT_NAME", std::string(kExtensionScriptName)},
            {"REMOTE_ADDR", AddressText(client != nullptr ? client->client_addr : nullptr)},
            {"REMOTE_HOST", ""},
        };
        ExtensionResponse answer = server.extension_.Run(call);
        if (!answer.ok) {
            LogServerEvent(kEventExtensionAnswerRefused,
                           "the web extension's answer to " + call.method + " " +
                               std::string(kExtensionScriptName) + " could not be sent");
            return SendServerError(connection);
        }
        MHD_Response* response = MHD_create_response_from_buffer(
            answer.body.size(), answer.body.data(), MHD_RESPMEM_MUST_COPY);
        if (response == nullptr) return MHD_NO;
        for (const auto& [name, value] : answer.head.headers) {
            if (MHD_add_response_header(response, name.c_str(), value.c_str()) != MHD_YES) {
                MHD_destroy_response(response);
                return SendServerError(connection);
            }
        }
        return Send(connection, answer.head.status_code, response);
    }
};

WebServer::WebServer(WebServerOptions options) : options_(std::move(options)) {}

WebServer::~WebServer() { Stop(); }

bool WebServer::Listen() {
    error_.clear();
    if (!extension_.Load(options_.extension_library)) {
        LogServerEvent(kEventExtensionNotLoaded, extension_.error());
    }

    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(options_.port);
    if (inet_pton(AF_INET, options_.listen_address.c_str(), &address.sin_addr) != 1) {
        error_ = "not an IPv4 address to listen on: " + options_.listen_address;
        LogServerEvent(kEventCannotListen, error_);
        return false;
    }
    port_ = options_.port;
    // Without a listening socket connections come only through AddConnection.
    if (!options_.listen) return true;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    if (fd < 0 || ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, SOMAXCONN) != 0) {
        if (fd >= 0) ::close(fd);
        error_ = "cannot listen on " + options_.listen_address + " port " +
                 std::to_string(options_.port);
        LogServerEvent(kEventCannotListen, error_);
        return false;
    }
    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    port_ = ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length) == 0
                ? ntohs(bound.sin_port)
                : options_.port;
    listen_fd_ = fd;
    return true;
}

bool WebServer::Serve() {
    if (options_.listen && listen_fd_ < 0) return false;
    const unsigned int flags = MHD_USE_THREAD_PER_CONNECTION | MHD_USE_INTERNAL_POLLING_THREAD |
                               MHD_USE_POLL | MHD_USE_ERROR_LOG |
                               (options_.listen ? 0u : static_cast<unsigned int>(MHD_USE_NO_LISTEN_SOCKET));
    // The socket Listen bound, where the server listens.
    MHD_OptionItem where[] = {
        {options_.listen ? MHD_OPTION_LISTEN_SOCKET : MHD_OPTION_END, listen_fd_, nullptr},
        {MHD_OPTION_END, 0, nullptr},
    };
    daemon_ = MHD_start_daemon(
        flags, port_, nullptr, nullptr, &Handlers::Access, this,
        MHD_OPTION_CONNECTION_LIMIT, kConnectionLimit,
        MHD_OPTION_PER_IP_CONNECTION_LIMIT, kAddressConnectionLimit,
        MHD_OPTION_CONNECTION_TIMEOUT, 60u,
        MHD_OPTION_URI_LOG_CALLBACK, &Handlers::RequestStarted, nullptr,
        MHD_OPTION_NOTIFY_COMPLETED, &Handlers::RequestEnded, nullptr,
        MHD_OPTION_EXTERNAL_LOGGER, &Handlers::Logger, nullptr,
        MHD_OPTION_ARRAY, where,
        MHD_OPTION_END);
    if (daemon_ == nullptr) {
        // Not closed here: the library may have closed it already, and a second close could end
        // a descriptor opened since.
        listen_fd_ = -1;
        error_ = "cannot serve on " + options_.listen_address + " port " + std::to_string(port_);
        LogServerEvent(kEventCannotListen, error_);
        return false;
    }
    listen_fd_ = -1;  // the daemon's now: it closes it when it stops
    return true;
}

bool WebServer::AddConnection(int fd, std::uint32_t client_address) {
    if (daemon_ == nullptr) {
        ::close(fd);
        return false;
    }
    sockaddr_in client{};
    client.sin_family = AF_INET;
    client.sin_addr.s_addr = client_address;
    return MHD_add_connection(daemon_, fd, reinterpret_cast<const sockaddr*>(&client),
                              sizeof client) == MHD_YES;
}

void WebServer::Stop() {
    if (listen_fd_ >= 0) {
        ::close(listen_fd_);
        listen_fd_ = -1;
    }
    if (daemon_ == nullptr) return;
    MHD_stop_daemon(daemon_);
    daemon_ = nullptr;
}

}  // namespace platform::isapi
