#include "rating/http_client/upload_form.h"

#include <random>

namespace rating {

std::string UploadRequestHead(std::string_view request_target, std::string_view host) {
    std::string head = "POST ";
    head.append(request_target);
    head += " HTTP/1.0\r\nReferer: ";
    head.append(host);
    head += "\r\nConnection: Keep-Alive\r\nUser-Agent: None\r\nHost: ";
    head.append(host);
    head += "\r\nAccept: */*\r\n";
    return head;
}

std::string UploadBoundary(std::uint32_t seed) {
    // The standard's minimal-standard generator: its sequence is fixed for a seed on every
    // library, and it gives numbers from 1 to 2^31 - 2.
    std::minstd_rand generator(seed);
    std::string boundary(30, '-');
    for (int i = 0; i < 3; ++i) boundary += std::to_string(generator());
    return boundary;
}

std::string UploadDelimiter(std::string_view boundary) { return "--" + std::string(boundary); }

std::string UploadFieldText(const HeaderMap& fields, std::string_view delimiter) {
    std::string text;
    for (const auto& [name, value] : fields) {
        std::string field = "Content-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value +
                            "\r\n" + std::string(delimiter) + "\r\n";
        if (text.size() + field.size() > kMaxFieldText) break;
        text += field;
    }
    return text;
}

std::string UploadPartText(std::string_view delimiter, std::string_view field_text,
                           std::string_view upload_name) {
    std::string part(delimiter);
    part += "\r\n";
    part.append(field_text);
    part += "Content-Disposition: form-data; name=\"Filename\"\r\n\r\n";
    part.append(upload_name.empty() ? std::string_view("upload.txt") : upload_name);
    part += "\r\n";
    part.append(delimiter);
    part += "\r\nContent-Disposition: form-data; name=\"Filedata\"\r\n\r\n";
    return part;
}

std::string UploadClosingText(std::string_view delimiter) {
    std::string closing = "\r\n";
    closing.append(delimiter);
    closing += "\r\nContent-Disposition: form-data; name=\"Upload\"\r\n\r\nSubmit Query\r\n";
    closing.append(delimiter);
    closing += "--\r\n";
    return closing;
}

std::string UploadHeadEnd(std::string_view boundary, std::uint64_t body_length) {
    return "Content-type: multipart/form-data; boundary=" + std::string(boundary) +
           "\r\nContent-Length: " + std::to_string(body_length) + "\r\n\r\n";
}

}  // namespace rating
