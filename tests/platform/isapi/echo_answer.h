#pragma once
// Reads the test extension's answer (echo_extension.cpp): its "name=value" lines and the body
// after "body:".

#include <map>
#include <string>

namespace platform::isapi::test {

struct EchoAnswer {
    std::map<std::string, std::string> values;
    std::string body;
    bool complete = false;  // the "body:" mark was there
};

inline EchoAnswer ReadEchoAnswer(const std::string& text) {
    EchoAnswer answer;
    std::size_t at = 0;
    while (at < text.size()) {
        if (text.compare(at, 5, "body:") == 0) {
            answer.body = text.substr(at + 5);
            answer.complete = true;
            break;
        }
        const std::size_t end = text.find('\n', at);
        if (end == std::string::npos) break;
        const std::string line = text.substr(at, end - at);
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos) answer.values[line.substr(0, equals)] = line.substr(equals + 1);
        at = end + 1;
    }
    return answer;
}

// The test extension, built in a folder of its own so that no program takes it for the real one.
inline constexpr char kEchoExtensionFolder[] = "isapi-test";
inline constexpr char kEchoExtensionFile[] = "libVtlHttpEcho.so";

}  // namespace platform::isapi::test
