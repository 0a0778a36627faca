// Fuzzes the report writer with arbitrary templates and field texts, in text and HTML mode.
//
// Input: one control byte, then NUL-separated parts: the template, then field texts for the
// column fields 3, 4, ... in order (the texts of one row), repeated for several rows. The control
// byte picks the mode, ColorBy, CmdID, MaxRow and the working buffer's size. Each row goes
// through WriteRow with a row record, and every third one through WriteTotalRow.

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/reports/report_writer.h"
#include "engine/reports/template_text.h"
#include "platform/fs/file.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

constexpr std::uint32_t kColorings[] = {0, 1, 2, 5, 14, 4, 7, 5};
constexpr std::uint32_t kCommands[] = {1, 2, 3, 5, 9, 23, 1, 2};
constexpr std::uint32_t kWorkingSizes[] = {4096, 64, 300, 100000};

void Run(std::uint8_t control, const std::vector<std::string_view>& parts) {
    engine::ReportWriter writer;
    writer.mode = (control & 1) != 0 ? engine::kReportModeHtml : engine::kReportModeText;
    writer.params.ColorBy = kColorings[(control >> 1) & 7];
    writer.params.CmdID = kCommands[(control >> 4) & 7];
    writer.params.MaxRow = (control & 0x80) != 0 ? 3 : 0;
    writer.working_size = kWorkingSizes[(control >> 2) & 3];
    writer.html_template = std::string(parts.empty() ? std::string_view() : parts[0]);
    (void)writer.output.Open("/dev/null", platform::fs::Access::kWrite, platform::fs::Share::kReadWrite,
                             platform::fs::Disposition::kOpenExisting);
    writer.AddColumn("%-20s", engine::kFieldUser);
    writer.AddColumn("%10s", engine::kFieldVolume);
    writer.AddColumn("%.5s|", engine::kFieldBar);

    engine::ReportFieldTexts texts;
    engine::ReportRowRecord record{};
    int field = engine::kFirstColumnField;
    int rows = 0;
    bool header = true;
    const auto flush = [&] {
        if (header) {
            writer.WriteHeader(texts);
            header = false;
        } else {
            const std::uint32_t before = writer.rows_written;
            const int written = (rows % 3 == 2) ? writer.WriteTotalRow(texts, &record) : writer.WriteRow(texts, &record);
            Check(written == 0 || written == 1);
            Check(writer.rows_written >= before && writer.rows_written <= before + 1);
            if (writer.params.MaxRow != 0) Check(writer.rows_written <= writer.params.MaxRow);
            ++rows;
        }
        texts = engine::ReportFieldTexts();
        field = engine::kFirstColumnField;
    };
    for (std::size_t i = 1; i < parts.size() && rows < 16; ++i) {
        texts[field] = std::string(parts[i]);
        record[static_cast<std::size_t>(field)] = static_cast<std::uint32_t>(parts[i].size());
        if (++field == engine::kReportFieldCount) flush();
    }
    flush();
    writer.WriteSeparator();
    writer.WriteLine(parts.size() > 1 ? parts[1] : std::string_view());
    Check(writer.row_pattern.size() <= engine::kRowPatternKept);
    writer.Release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || size > 1 << 14) return 0;
    const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::vector<std::string_view> parts;
    for (std::size_t at = 0;;) {
        const std::size_t end = input.find('\0', at);
        parts.push_back(input.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
        if (end == std::string_view::npos) break;
        at = end + 1;
    }
    Run(data[0], parts);
    // The text helpers on the same bytes.
    std::string out;
    engine::ExtractTableRow(input, 2, &out, 4096, "<TR", "</TR>");
    engine::FindNthText(input, 0, "<TD", static_cast<int>(data[0] % 5));
    return 0;
}
