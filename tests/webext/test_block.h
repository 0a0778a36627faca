#pragma once
// A control block of the extension interface for tests: the request's method, query string and
// body, server variables by name, and what the extension wrote (header and body).

#include <cstring>
#include <map>
#include <string>

#include "platform/isapi/extension_interface.h"

namespace webext_test {

class TestBlock {
public:
    std::string method = "POST";
    std::string query;
    std::string body;
    std::map<std::string, std::string> variables{{"REMOTE_ADDR", "10.0.0.9"}, {"REMOTE_HOST", ""}};

    std::string header;
    std::string written;
    std::vector<std::size_t> writes;  // the size of each write

    platform::isapi::EXTENSION_CONTROL_BLOCK* Block() {
        Current() = this;
        block_ = platform::isapi::EXTENSION_CONTROL_BLOCK{};
        block_.connection = 1;
        block_.method = method.c_str();
        block_.query_string = query.c_str();
        block_.total_bytes = static_cast<std::uint32_t>(body.size());
        block_.available_bytes = static_cast<std::uint32_t>(body.size());
        block_.available_data = reinterpret_cast<const std::uint8_t*>(body.data());
        block_.GetServerVariable = &GetVariable;
        block_.WriteClient = &Write;
        block_.ReadClient = &Read;
        block_.ServerSupportFunction = &Support;
        return &block_;
    }

private:
    static TestBlock*& Current() {
        static thread_local TestBlock* current = nullptr;
        return current;
    }
    static bool GetVariable(platform::isapi::ConnectionHandle, const char* name, void* buffer,
                            std::uint32_t* size) {
        const auto found = Current()->variables.find(name);
        if (found == Current()->variables.end()) {
            *size = 0;
            return false;
        }
        const auto needed = static_cast<std::uint32_t>(found->second.size() + 1);
        if (*size < needed) {
            *size = needed;
            return false;
        }
        std::memcpy(buffer, found->second.c_str(), needed);
        *size = needed;
        return true;
    }
    static bool Write(platform::isapi::ConnectionHandle, const void* buffer, std::uint32_t* bytes,
                      std::uint32_t) {
        Current()->written.append(static_cast<const char*>(buffer), *bytes);
        Current()->writes.push_back(*bytes);
        return true;
    }
    static bool Read(platform::isapi::ConnectionHandle, void*, std::uint32_t* size) {
        *size = 0;
        return true;
    }
    static bool Support(platform::isapi::ConnectionHandle, std::uint32_t request, void* buffer,
                        std::uint32_t*, void* data) {
        if (request != platform::isapi::HSE_REQ_SEND_RESPONSE_HEADER) return false;
        Current()->header = (buffer ? std::string(static_cast<const char*>(buffer)) : "(none)") +
                            "|" + static_cast<const char*>(data);
        return true;
    }

    platform::isapi::EXTENSION_CONTROL_BLOCK block_;
};

}  // namespace webext_test
