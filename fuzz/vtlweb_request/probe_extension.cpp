// The web extension of vtlweb's request fuzz target: it checks from inside what the server hands
// an extension, and ends the process (a finding) where that breaks what an extension relies on:
//   - the control block's sizes and texts agree with the server variables, CONTENT_LENGTH is the
//     body's length and REMOTE_HOST is empty; an unknown variable or a buffer too small is
//     refused with the size needed;
//   - ReadClient gives exactly the body's bytes after the preloaded ones, then 0;
//   - the handle of a request that has ended reaches nothing.
// Its answer: the query string "status=<text>" sends that status, "header=<text>" those header
// lines (both as they came, escapes and all); otherwise a plain header. The body is the length
// of the body it read.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/isapi/extension_interface.h"

using platform::isapi::ConnectionHandle;
using platform::isapi::EXTENSION_CONTROL_BLOCK;
using platform::isapi::HSE_VERSION_INFO;

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

// The handle of the last request that ended (the fuzz target runs one connection at a time, so
// no request runs beside another).
std::atomic<ConnectionHandle> g_last{0};

std::string Variable(EXTENSION_CONTROL_BLOCK* block, const char* name) {
    std::uint32_t size = 0;
    Check(!block->GetServerVariable(block->connection, name, nullptr, &size));
    Check(size >= 1);
    std::string value(size, '\x7F');
    std::uint32_t small = size - 1;
    Check(!block->GetServerVariable(block->connection, name, value.data(), &small));
    Check(small == size);
    std::uint32_t exact = size;
    Check(block->GetServerVariable(block->connection, name, value.data(), &exact));
    Check(exact == size && value[size - 1] == '\0');
    value.resize(size - 1);
    return value;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) bool GetExtensionVersion(HSE_VERSION_INFO* version) {
    version->extension_version = platform::isapi::MakeExtensionVersion(4, 0);
    std::strncpy(version->description, "request probe", sizeof version->description - 1);
    return true;
}

extern "C" __attribute__((visibility("default"))) std::uint32_t HttpExtensionProc(EXTENSION_CONTROL_BLOCK* block) {
    Check(block->size == sizeof(EXTENSION_CONTROL_BLOCK));
    Check(block->connection != 0);
    Check(block->available_bytes <= block->total_bytes);
    Check(block->available_bytes <= 48 * 1024);
    Check(block->total_bytes <= 1024 * 1024);

    // A handle kept from a request that has ended reaches nothing.
    if (const ConnectionHandle last = g_last.load(); last != 0) {
        Check(last != block->connection);
        std::uint32_t size = 64;
        char buffer[64];
        Check(!block->GetServerVariable(last, "REQUEST_METHOD", buffer, &size));
        size = 1;
        Check(!block->ReadClient(last, buffer, &size));
        size = 1;
        Check(!block->WriteClient(last, buffer, &size, 0));
    }

    Check(Variable(block, "REQUEST_METHOD") == block->method);
    Check(Variable(block, "QUERY_STRING") == block->query_string);
    Check(Variable(block, "CONTENT_TYPE") == block->content_type);
    Check(Variable(block, "CONTENT_LENGTH") == std::to_string(block->total_bytes));
    Check(Variable(block, "REMOTE_HOST").empty());
    Check(Variable(block, "SCRIPT_NAME") == "/cgi-bin/vtlhttp.dll");
    Variable(block, "REMOTE_ADDR");
    Variable(block, "SERVER_NAME");
    Variable(block, "SERVER_PORT");
    std::uint32_t none = 8;
    char unused[8];
    Check(!block->GetServerVariable(block->connection, "NOT_A_VARIABLE", unused, &none));
    Check(none == 0);

    // The rest of the body, in pieces whose size the query's length picks.
    const std::string query = block->query_string;
    const std::uint32_t piece = static_cast<std::uint32_t>(query.size() % 5000) + 1;
    std::string rest;
    std::string buffer(piece, '\0');
    for (;;) {
        std::uint32_t size = piece;
        Check(block->ReadClient(block->connection, buffer.data(), &size));
        Check(size <= piece);
        if (size == 0) break;
        rest.append(buffer.data(), size);
        Check(rest.size() <= block->total_bytes - block->available_bytes);
    }
    Check(rest.size() == block->total_bytes - block->available_bytes);

    char* status = nullptr;
    std::string header = "Content-Type: text/plain\r\n\r\n";
    std::string status_text;
    if (query.rfind("status=", 0) == 0) {
        status_text = query.substr(7);
        status = status_text.data();
    } else if (query.rfind("header=", 0) == 0) {
        header = query.substr(7);
    }
    Check(block->ServerSupportFunction(block->connection, platform::isapi::HSE_REQ_SEND_RESPONSE_HEADER, status,
                                       nullptr, header.data()));
    // A second header cannot follow the first.
    Check(!block->ServerSupportFunction(block->connection, platform::isapi::HSE_REQ_SEND_RESPONSE_HEADER, nullptr,
                                        nullptr, header.data()));
    const std::string answer = std::to_string(block->total_bytes);
    std::uint32_t bytes = static_cast<std::uint32_t>(answer.size());
    Check(block->WriteClient(block->connection, answer.data(), &bytes, 0));
    g_last = block->connection;
    return platform::isapi::HSE_STATUS_SUCCESS;
}
