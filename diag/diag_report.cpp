#include "diag/diag_report.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "diag/owner_file.h"
#include "platform/fs/file_system.h"
#include "platform/log/log_line.h"

namespace diag {

DiagReport::~DiagReport() { Close(); }

bool DiagReport::Open(std::string_view name, int* error) {
    std::lock_guard hold(mutex_);
    if (fd_ >= 0) ::close(fd_);
    fd_ = CreateOwnerOnlyFile(name, error);
    return fd_ >= 0;
}

void DiagReport::Close() {
    std::lock_guard hold(mutex_);
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool DiagReport::IsOpen() const {
    std::lock_guard hold(mutex_);
    return fd_ >= 0;
}

void DiagReport::ReportLine(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    va_copy(again, args);
    char small[kMaxLineLength + 1];
    const int needed = std::vsnprintf(small, sizeof(small), format, args);
    va_end(args);
    if (needed < 0) {
        va_end(again);
        return;
    }
    if (static_cast<std::size_t>(needed) < sizeof(small)) {
        va_end(again);
        Line(std::string_view(small, static_cast<std::size_t>(needed)));
        return;
    }
    std::vector<char> text(static_cast<std::size_t>(needed) + 1);
    std::vsnprintf(text.data(), text.size(), format, again);
    va_end(again);
    Line(std::string_view(text.data(), static_cast<std::size_t>(needed)));
}

void DiagReport::Line(std::string_view text) {
    // Line ends at the very end make no line of their own.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    // Cleaned before it is cut, so no piece can end in a line feed of the text's own.
    const std::string clean = platform::log::OneLineText(text);
    std::string_view rest = clean;
    std::string lines;
    do {
        const std::string_view piece = rest.substr(0, kMaxLineLength);
        rest.remove_prefix(piece.size());
        lines += platform::log::FormatLogLine(platform::log::LineForm::kTextOnly, piece);
    } while (!rest.empty());
    std::lock_guard hold(mutex_);
    WriteLocked(lines);
}

void DiagReport::WriteLocked(std::string_view text) {
    if (fd_ < 0) return;
    while (!text.empty()) {
        const ssize_t n = ::write(fd_, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // the line is dropped; the report goes on
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}

void DiagReport::CopyFileToReport(std::string_view name, const LineEdit& edit) {
    std::string contents;
    if (platform::fs::ReadWholeFile(name, &contents) != platform::fs::Error::kSuccess) return;
    std::string_view rest = contents;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (edit) {
            Line(edit(line));
        } else {
            Line(line);
        }
    }
}

}  // namespace diag
