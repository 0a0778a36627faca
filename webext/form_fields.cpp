#include "webext/form_fields.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <unordered_map>

namespace webext {
namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Yields the characters of the form text: "+" as a space and "%" with two hexadecimal digits as
// that byte, both marked as decoded. A "%" without its two digits ends the input.
class FormDecoder {
public:
    explicit FormDecoder(std::string_view text) : text_(text) {}

    // false at the end of the input.
    bool Next(char* c, bool* decoded) {
        if (ended_ || pos_ >= text_.size()) return false;
        const char raw = text_[pos_];
        if (raw == '+') {
            *c = ' ';
            *decoded = true;
            ++pos_;
            return true;
        }
        if (raw == '%') {
            const int high = pos_ + 1 < text_.size() ? HexValue(text_[pos_ + 1]) : -1;
            const int low = pos_ + 2 < text_.size() ? HexValue(text_[pos_ + 2]) : -1;
            if (high < 0 || low < 0) {
                ended_ = true;
                return false;
            }
            *c = static_cast<char>(high * 16 + low);
            *decoded = true;
            pos_ += 3;
            return true;
        }
        *c = raw;
        *decoded = false;
        ++pos_;
        return true;
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
    bool ended_ = false;
};

// A name as the fields are compared: without regard to case.
std::string FoldedName(std::string_view name) {
    std::string folded(name);
    for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return folded;
}

bool IsSeparator(char c) {
    return c == '\0' || c == '\n' || c == '\r' || c == '&' || c == '=';
}

}  // namespace

std::optional<FormFieldList> ParseFormFields(std::string_view source) {
    FormDecoder decoder(source);
    FormFieldList fields;
    // The list is made once at its full size: grown by doubling, a body of many fields copies
    // megabytes. A field ends at a separator and takes two characters at least ("=&").
    const auto separators = static_cast<std::size_t>(std::count_if(
        source.begin(), source.end(),
        [](char c) { return c == '&' || c == '\n' || c == '\r' || c == '\0'; }));
    fields.reserve(std::min(separators, source.size() / 2) + 1);
    // How many fields of each name came so far: a body of many fields of one name is counted in
    // time linear in its length, before anyone has logged in.
    std::unordered_map<std::string, int> seen;
    char c = 0;
    bool decoded = false;
    bool have = decoder.Next(&c, &decoded);
    for (;;) {
        while (have && (c == '\r' || c == '\n')) have = decoder.Next(&c, &decoded);
        if (!have) return fields;
        // The name runs to the first separator, escaped or not.
        FormField field;
        while (have && !IsSeparator(c)) {
            field.name.push_back(c);
            have = decoder.Next(&c, &decoded);
        }
        if (!have || c != '=' || field.name.size() >= kFormFieldNameLimit) return std::nullopt;
        // The value runs to the next plain separator: escaped ones are part of it.
        have = decoder.Next(&c, &decoded);
        while (have && (decoded || !IsSeparator(c))) {
            field.value.push_back(c);
            if (static_cast<unsigned char>(c) < 0x20) field.has_control = true;
            have = decoder.Next(&c, &decoded);
        }
        field.instance = seen[FoldedName(field.name)]++;
        fields.push_back(std::move(field));
        if (!have) return fields;
        have = decoder.Next(&c, &decoded);
    }
}

std::optional<FormFieldList> ReadFormFields(platform::isapi::EXTENSION_CONTROL_BLOCK* block) {
    const char* method = block->method != nullptr ? block->method : "";
    if (strcasecmp(method, "GET") == 0) {
        return ParseFormFields(block->query_string != nullptr ? block->query_string : "");
    }
    if (strcasecmp(method, "POST") != 0) return std::nullopt;
    const std::uint32_t total = block->total_bytes;
    if (total > kFormBodyLimit) return std::nullopt;
    std::string body;
    body.reserve(total);
    const std::uint32_t preloaded =
        block->available_data != nullptr ? std::min(block->available_bytes, total) : 0;
    for (std::uint32_t at = 0; at < preloaded;) {
        const std::uint32_t piece = std::min(preloaded - at, kFormReadPiece);
        body.append(reinterpret_cast<const char*>(block->available_data) + at, piece);
        at += piece;
    }
    std::string buffer(kFormReadPiece, '\0');
    while (body.size() < total && block->ReadClient != nullptr) {
        std::uint32_t size = std::min<std::uint32_t>(
            static_cast<std::uint32_t>(total - body.size()), kFormReadPiece);
        // A failed read, or one that brings nothing, ends the input.
        if (!block->ReadClient(block->connection, buffer.data(), &size) || size == 0) break;
        body.append(buffer.data(), std::min<std::uint32_t>(size, kFormReadPiece));
    }
    return ParseFormFields(body);
}

const FormField* FindFormField(const std::optional<FormFieldList>& fields, std::string_view name) {
    if (!fields) return nullptr;
    for (const FormField& field : *fields) {
        if (EqualsIgnoringCase(field.name, name)) return &field;
    }
    return nullptr;
}

void FreeFormFields(std::optional<FormFieldList>& fields) { fields.reset(); }

}  // namespace webext
