#pragma once
// `DiagReport`: the report file ./vrdiag.log, text lines without a time. The file is made new when
// the program starts (owner_file.h) and stays open for the run; the dialog's thread and the
// capture thread both write to it, one whole line at a time.

#include <cstdarg>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace diag {

class DiagReport {
public:
    // The longest line: a longer text goes on in the lines after it.
    static constexpr std::size_t kMaxLineLength = 511;

    DiagReport() = default;
    ~DiagReport();
    DiagReport(const DiagReport&) = delete;
    DiagReport& operator=(const DiagReport&) = delete;

    // Replaces the file at `name` by a new empty one and keeps it open: false, with the errno in
    // *error, when it cannot be made. Lines written while no file is open are dropped.
    bool Open(std::string_view name, int* error = nullptr);
    void Close();
    bool IsOpen() const;

    // One line of printf-style text; see Line.
    void ReportLine(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // The text as one line, or as several of at most kMaxLineLength characters each; control
    // characters become '?', so no text (a registry value, a settings line) makes a line of its
    // own that looks like the program's.
    void Line(std::string_view text);

    // Each line of a text file (CR LF or LF ends) as a report line, through `edit` when given;
    // a missing file writes nothing. The name is found whatever its letter case.
    using LineEdit = std::function<std::string(std::string_view line)>;
    void CopyFileToReport(std::string_view name, const LineEdit& edit = {});

private:
    void WriteLocked(std::string_view text);

    mutable std::mutex mutex_;
    int fd_ = -1;
};

}  // namespace diag
