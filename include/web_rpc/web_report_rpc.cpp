#include "include/web_rpc/web_report_rpc.h"

#include <algorithm>
#include <cstring>

namespace web_rpc {
namespace {

void PutLe32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Reads the fields in order from the in or out bytes.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool Long(std::int32_t* value) {
        if (bytes_.size() - pos_ < 4) return false;
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(bytes_[pos_ + i]) << (8 * i);
        *value = static_cast<std::int32_t>(v);
        pos_ += 4;
        return true;
    }

    bool Text(std::string* text) {
        std::int32_t raw = 0;
        if (!Long(&raw)) return false;
        const std::uint32_t size = static_cast<std::uint32_t>(raw);
        if (size == 0 || size > kMaxTextSize || bytes_.size() - pos_ < size) return false;
        const char* chars = reinterpret_cast<const char*>(bytes_.data() + pos_);
        if (chars[size - 1] != '\0' || std::memchr(chars, '\0', size - 1) != nullptr) return false;
        text->assign(chars, size - 1);
        pos_ += size;
        return true;
    }

    bool PageField(Page* page) {
        if (bytes_.size() - pos_ < kPageSize) return false;
        std::memcpy(page->data(), bytes_.data() + pos_, kPageSize);
        (*page)[kPageSize - 1] = '\0';
        pos_ += kPageSize;
        return true;
    }

    bool AtEnd() const { return pos_ == bytes_.size(); }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
};

bool PutText(std::vector<std::uint8_t>& out, std::string_view text) {
    if (text.size() + 1 > kMaxTextSize || text.find('\0') != std::string_view::npos) return false;
    PutLe32(out, static_cast<std::uint32_t>(text.size() + 1));
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
    return true;
}

}  // namespace

bool SetPage(Page& page, std::string_view path) {
    page.fill('\0');
    if (path.size() >= kPageSize || path.find('\0') != std::string_view::npos) return false;
    std::memcpy(page.data(), path.data(), path.size());
    return true;
}

std::string PageText(const Page& page) {
    const void* end = std::memchr(page.data(), '\0', page.size());
    return std::string(page.data(),
                       end ? static_cast<const char*>(end) - page.data() : page.size());
}

std::optional<std::vector<std::uint8_t>> EncodeTextIn(std::string_view text) {
    std::vector<std::uint8_t> out;
    if (!PutText(out, text)) return std::nullopt;
    return out;
}

std::optional<std::vector<std::uint8_t>> EncodeWebLoginIn(const WebLoginIn& in) {
    std::vector<std::uint8_t> out;
    if (!PutText(out, in.client_id) || !PutText(out, in.password)) return std::nullopt;
    PutLe32(out, static_cast<std::uint32_t>(in.cmd_id));
    return out;
}

std::optional<std::vector<std::uint8_t>> EncodeWebRunRequestIn(const WebRunRequestIn& in) {
    std::vector<std::uint8_t> out;
    if (!PutText(out, in.request) || !PutText(out, in.client_id)) return std::nullopt;
    return out;
}

std::optional<std::vector<std::uint8_t>> EncodeWebReportFormIn(const WebReportFormIn& in) {
    std::vector<std::uint8_t> out;
    PutLe32(out, static_cast<std::uint32_t>(in.form));
    if (!PutText(out, in.client_id)) return std::nullopt;
    return out;
}

bool DecodeTextIn(std::span<const std::uint8_t> bytes, std::string* text) {
    Reader reader(bytes);
    return reader.Text(text) && reader.AtEnd();
}

bool DecodeWebLoginIn(std::span<const std::uint8_t> bytes, WebLoginIn* in) {
    Reader reader(bytes);
    return reader.Text(&in->client_id) && reader.Text(&in->password) && reader.Long(&in->cmd_id) &&
           reader.AtEnd();
}

bool DecodeWebRunRequestIn(std::span<const std::uint8_t> bytes, WebRunRequestIn* in) {
    Reader reader(bytes);
    return reader.Text(&in->request) && reader.Text(&in->client_id) && reader.AtEnd();
}

bool DecodeWebReportFormIn(std::span<const std::uint8_t> bytes, WebReportFormIn* in) {
    Reader reader(bytes);
    return reader.Long(&in->form) && reader.Text(&in->client_id) && reader.AtEnd();
}

std::vector<std::uint8_t> EncodePageOut(const Page& page, std::int32_t result) {
    std::vector<std::uint8_t> out(kPageSize);
    // Only the text and its NUL: whatever the buffer held after them never leaves the server.
    const std::string text = PageText(page);
    std::memcpy(out.data(), text.data(), std::min(text.size(), kPageSize - 1));
    PutLe32(out, static_cast<std::uint32_t>(result));
    return out;
}

bool DecodePageOut(std::span<const std::uint8_t> bytes, Page* page, std::int32_t* result) {
    Reader reader(bytes);
    return reader.PageField(page) && reader.Long(result) && reader.AtEnd();
}

std::vector<std::uint8_t> EncodeLongOut(std::int32_t result) {
    std::vector<std::uint8_t> out;
    PutLe32(out, static_cast<std::uint32_t>(result));
    return out;
}

bool DecodeLongOut(std::span<const std::uint8_t> bytes, std::int32_t* result) {
    Reader reader(bytes);
    return reader.Long(result) && reader.AtEnd();
}

}  // namespace web_rpc
