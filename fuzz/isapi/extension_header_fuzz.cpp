// Fuzzes the status and header text a web extension hands vtlweb.
//
// Input: one byte giving the status text's length (cut to what follows), the status text, then
// the header text. What is accepted has a status from 100 to 599, names of token characters
// other than the framing ones, values without line breaks or other control characters, and reads
// back the same when written out as header lines again.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/isapi/response_header.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

bool IsFraming(std::string name) {
    for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return name == "content-length" || name == "transfer-encoding" || name == "connection";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::size_t status_length = std::min<std::size_t>(data[0], size - 1);
    const std::string_view status(reinterpret_cast<const char*>(data + 1), status_length);
    const std::string_view header(reinterpret_cast<const char*>(data + 1 + status_length),
                                  size - 1 - status_length);

    const auto head = platform::isapi::ParseResponseHeader(status, header);
    if (!head) return 0;
    Check(head->status_code >= 100 && head->status_code <= 599);
    std::string again;
    for (const auto& [name, value] : head->headers) {
        Check(!name.empty() && !IsFraming(name));
        for (char c : name) Check(static_cast<unsigned char>(c) > 0x20 && c != ':' && c != 0x7f);
        for (char c : value) {
            const auto byte = static_cast<unsigned char>(c);
            Check(c == '\t' || (byte >= 0x20 && byte != 0x7f));
        }
        Check(value.empty() || (value.front() != ' ' && value.back() != ' '));
        again += name + ": " + value + "\r\n";
    }
    again += "\r\n" + head->body_start;
    const auto reread = platform::isapi::ParseResponseHeader(std::to_string(head->status_code), again);
    Check(reread.has_value());
    Check(reread->status_code == head->status_code);
    Check(reread->headers == head->headers);
    Check(reread->body_start == head->body_start);
    return 0;
}
