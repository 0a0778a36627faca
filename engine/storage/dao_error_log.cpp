#include "engine/storage/dao_error_log.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/log/module_log.h"

namespace engine {

namespace {

constexpr std::size_t kMaxLine = 511;
constexpr std::size_t kMaxDescription = 255;

}  // namespace

ComError::ComError(HRESULT code) : code_(code) {
    if (auto info = platform::dao::TakeErrorInfo()) {
        source_ = std::move(info->source);
        description_ = std::move(info->description);
    }
}

ComError::ComError(HRESULT code, std::string source, std::string description)
    : code_(code), source_(std::move(source)), description_(std::move(description)) {}

std::string ComError::ErrorMessage() const {
    std::string text = platform::dao::DescribeError(code_);
    if (!text.empty()) return text;
    char buf[64];
    const auto u = static_cast<std::uint32_t>(code_);
    if (u > 0x80040200u && u <= 0x8004FFFFu) {
        std::snprintf(buf, sizeof buf, "IDispatch error #%d", static_cast<int>(u - 0x80040200u));
    } else {
        std::snprintf(buf, sizeof buf, "Unknown error 0x%0lX", static_cast<unsigned long>(u));
    }
    return buf;
}

void WriteDaoLogLine(const std::string& text) { platform::log::ModuleLogLine(text); }

bool GetDaoErrorDescription(char* buffer) {
    auto info = platform::dao::TakeErrorInfo();
    if (!info || info->description.empty()) return false;
    const std::size_t n = std::min(info->description.size(), kMaxDescription);
    std::memcpy(buffer, info->description.data(), n);
    buffer[n] = '\0';
    return true;
}

void LogDaoError(const char* source, int line, HRESULT code) {
    char description[kMaxDescription + 1];
    char text[kMaxLine + 1];
    const auto u = static_cast<unsigned>(code);
    if (GetDaoErrorDescription(description)) {
        std::snprintf(text, sizeof text, "%s line %d : %s (0x%08X)", source, line, description, u);
    } else {
        std::snprintf(text, sizeof text, "%s line %d : DAO error 0x%08X", source, line, u);
    }
    WriteDaoLogLine(text);
}

void LogComError(const char* source, int line, const ComError& error) {
    char text[kMaxLine + 1];
    std::snprintf(text, sizeof text, "%s line %d : %s (0x%08X)", source, line,
                  error.ErrorMessage().c_str(), static_cast<unsigned>(error.Error()));
    WriteDaoLogLine(text);
    std::snprintf(text, sizeof text, "=Com error from %s %s", error.Source().c_str(),
                  error.Description().c_str());
    WriteDaoLogLine(text);
}

}  // namespace engine
