// Fuzzes the readers of the console protocol's records: a report request text with its node ids,
// and the fixed alert, schedule and bandwidth records, all of which arrive from a console, the
// administration program or the web extension.
//
// Input: the bytes as a request's data holds them. They are read as a ReportParams text (its 18
// fields, then as many " %u" ids as it announces and holds), and as each fixed record; what is
// read must format and encode again, and read back alike.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "include/console/alert_entry.h"
#include "include/console/bandwidth_config.h"
#include "include/console/report_params.h"
#include "include/console/schedule_entry.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

void ReadReportText(std::string_view text) {
    console::ReportParams params;
    const console::ReportParamsScan scan = console::ParseReportParams(text, &params);
    Check(scan.fields >= 0 && scan.fields <= console::kReportParamsFields);
    Check(scan.end <= text.size());
    if (scan.fields != console::kReportParamsFields) return;
    std::size_t pos = scan.end;
    std::uint32_t id = 0;
    while (params.NodeIds.size() < params.NodeCount && console::ParseNodeId(text, &pos, &id)) {
        Check(pos <= text.size());
        params.NodeIds.push_back(id);
    }
    console::OnlyBlanksFrom(text, pos);

    // What was read formats to a text that reads back as the same fields.
    const std::string formatted = console::FormatReportParams(params);
    console::ReportParams again;
    Check(console::ParseReportParams(formatted, &again).fields == console::kReportParamsFields);
    Check(again.Since == params.Since && again.Flags == params.Flags && again.NodeCount == params.NodeCount);
    Check(std::isnan(params.Cost) == std::isnan(again.Cost));
}

void ReadRecords(std::span<const std::uint8_t> bytes) {
    console::AlertEntry alert;
    if (console::DecodeAlertEntry(bytes, &alert)) {
        console::AlertEntry back;
        Check(console::DecodeAlertEntry(console::EncodeAlertEntry(alert), &back));
        Check(back.Id == alert.Id && back.Type == alert.Type && back.When == alert.When);
        Check(back.Name.size() <= 31 && alert.Name.size() <= 32);
    }
    console::ScheduleEntry schedule;
    if (console::DecodeScheduleHeader(bytes, &schedule)) {
        console::ScheduleEntry back;
        Check(console::DecodeScheduleHeader(console::EncodeScheduleHeader(schedule), &back));
        Check(back.Id == schedule.Id && back.Date == schedule.Date && back.szSend.size() <= 63);
    }
    console::BandwidthConfig bandwidth;
    if (console::DecodeBandwidthConfig(bytes, &bandwidth)) {
        console::BandwidthConfig back;
        Check(console::DecodeBandwidthConfig(console::EncodeBandwidthConfig(bandwidth), &back));
        Check(back == bandwidth);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ReadReportText(std::string_view(reinterpret_cast<const char*>(data), size));
    ReadRecords(std::span<const std::uint8_t>(data, size));
    return 0;
}
