// A web extension for vtlweb's tests: it answers every request with what it was given, as
// "name=value" lines, then "body:" and the body it read back byte for byte.
//
//   method, query, path_info, content_type, total, preloaded, read (bytes that came through
//   ReadClient), reads (their count), the server variables by name ("?" for one the server does
//   not know; REMOTE_HOST in brackets so an empty one shows), calls (how many requests it has run since it was loaded, this one
//   included), thread (the calling thread's id)
//
// The query string picks special answers:
//   wait=N      waits (at most 30 seconds) until N calls have run at once since it was loaded,
//               then adds overlap=<the most that ran at once> before the body
//   header=bad  sends a header line holding a carriage return inside its value
//   status=302  sends the status "302 Found" with a Location line

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/isapi/extension_interface.h"

using platform::isapi::EXTENSION_CONTROL_BLOCK;
using platform::isapi::HSE_VERSION_INFO;

namespace {

std::mutex g_mutex;
std::condition_variable g_changed;
int g_running = 0;
int g_most_running = 0;
int g_calls = 0;

std::string Variable(EXTENSION_CONTROL_BLOCK* block, const char* name) {
    // Asked first with no room, as a careful extension does, to learn the size.
    std::uint32_t size = 0;
    if (block->GetServerVariable(block->connection, name, nullptr, &size) || size == 0) return "?";
    std::string value(size, '\0');
    if (!block->GetServerVariable(block->connection, name, value.data(), &size)) return "?";
    value.resize(size - 1);
    return value;
}

int QueryNumber(const std::string& query, const std::string& name) {
    const std::size_t at = query.find(name + "=");
    if (at == std::string::npos) return -1;
    return std::atoi(query.c_str() + at + name.size() + 1);
}

void Write(EXTENSION_CONTROL_BLOCK* block, const std::string& text) {
    auto bytes = static_cast<std::uint32_t>(text.size());
    block->WriteClient(block->connection, text.data(), &bytes, 0);
}

}  // namespace

extern "C" bool GetExtensionVersion(HSE_VERSION_INFO* version) {
    version->extension_version = platform::isapi::MakeExtensionVersion(4, 0);
    std::strncpy(version->description, "echo for tests", sizeof version->description - 1);
    return true;
}

extern "C" std::uint32_t HttpExtensionProc(EXTENSION_CONTROL_BLOCK* block) {
    const std::string query = block->query_string;
    int calls = 0;
    {
        std::lock_guard<std::mutex> guard(g_mutex);
        calls = ++g_calls;
        ++g_running;
        g_most_running = std::max(g_most_running, g_running);
        g_changed.notify_all();
    }
    const int wait_for = QueryNumber(query, "wait");
    int overlap = 0;
    if (wait_for > 0) {
        std::unique_lock<std::mutex> lock(g_mutex);
        // On the most that ran at once, which only grows: a call that ended since cannot make a
        // waiter that was woken wait again.
        g_changed.wait_for(lock, std::chrono::seconds(30),
                           [&] { return g_most_running >= wait_for; });
        overlap = g_most_running;
    }

    std::string body(reinterpret_cast<const char*>(block->available_data), block->available_bytes);
    std::size_t read = 0;
    int reads = 0;
    while (body.size() < block->total_bytes) {
        char piece[65536];
        auto size = static_cast<std::uint32_t>(
            std::min<std::size_t>(sizeof piece, block->total_bytes - body.size()));
        if (!block->ReadClient(block->connection, piece, &size) || size == 0) break;
        body.append(piece, size);
        read += size;
        ++reads;
    }

    if (query.find("header=bad") != std::string::npos) {
        block->ServerSupportFunction(block->connection,
                                     platform::isapi::HSE_REQ_SEND_RESPONSE_HEADER, nullptr,
                                     nullptr, const_cast<char*>("X-Bad: a\rb\r\n\r\n"));
    } else if (QueryNumber(query, "status") == 302) {
        block->ServerSupportFunction(block->connection,
                                     platform::isapi::HSE_REQ_SEND_RESPONSE_HEADER,
                                     const_cast<char*>("302 Found"), nullptr,
                                     const_cast<char*>("Location: /moved.htm\r\n\r\n"));
    } else {
        block->ServerSupportFunction(
            block->connection, platform::isapi::HSE_REQ_SEND_RESPONSE_HEADER, nullptr, nullptr,
            const_cast<char*>("Content-type: text/plain\r\nX-Echo: yes\r\n\r\n"));
    }

    std::string answer;
    answer += "method=" + std::string(block->method) + "\n";
    answer += "query=" + query + "\n";
    answer += "path_info=" + std::string(block->path_info) + "\n";
    answer += "content_type=" + std::string(block->content_type) + "\n";
    answer += "total=" + std::to_string(block->total_bytes) + "\n";
    answer += "preloaded=" + std::to_string(block->available_bytes) + "\n";
    answer += "read=" + std::to_string(read) + "\n";
    answer += "reads=" + std::to_string(reads) + "\n";
    for (const char* name : {"REQUEST_METHOD", "QUERY_STRING", "CONTENT_LENGTH", "CONTENT_TYPE",
                             "SERVER_NAME", "SERVER_PORT", "SCRIPT_NAME", "REMOTE_ADDR",
                             "NOT_A_VARIABLE"}) {
        answer += std::string(name) + "=" + Variable(block, name) + "\n";
    }
    answer += "REMOTE_HOST=[" + Variable(block, "REMOTE_HOST") + "]\n";
    answer += "calls=" + std::to_string(calls) + "\n";
    answer += "thread=" + std::to_string(static_cast<unsigned long>(pthread_self())) + "\n";
    if (wait_for > 0) answer += "overlap=" + std::to_string(overlap) + "\n";
    answer += "body:";
    Write(block, answer);
    // The body goes back in pieces, as a page file is streamed.
    for (std::size_t at = 0; at < body.size(); at += 4096) {
        Write(block, body.substr(at, 4096));
    }

    {
        std::lock_guard<std::mutex> guard(g_mutex);
        --g_running;
    }
    return platform::isapi::HSE_STATUS_SUCCESS;
}
