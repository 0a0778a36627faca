#include "engine/services/report_request.h"

#include <new>
#include <string_view>

#include "include/console/console_request.h"

namespace engine {
namespace {

std::string_view AsText(std::span<const std::uint8_t> data) {
    return std::string_view(reinterpret_cast<const char*>(data.data()), data.size());
}

// The text of a frame up to its NUL; a frame of further ids without one is read to its end.
std::string_view TextUpToNul(std::span<const std::uint8_t> data) {
    const std::string_view text = AsText(data);
    return text.substr(0, text.find('\0'));
}

}  // namespace

int ReadReportRequest(std::span<const std::uint8_t> data, const NextFrameData& next,
                      console::ReportParams* params, std::uint32_t* refused_count) {
    const std::string_view first = AsText(data);
    const std::size_t nul = first.find('\0');
    if (nul == std::string_view::npos) return console::kRequestMalformed;

    console::ReportParams read;
    std::string_view text = first.substr(0, nul);
    const console::ReportParamsScan scan = console::ParseReportParams(text, &read);
    if (scan.fields < console::kReportParamsFields) return console::kRequestMalformed;
    if (read.NodeCount > kMaxReportNodeIds) {
        if (refused_count != nullptr) *refused_count = read.NodeCount;
        return console::kRequestMalformed;
    }

    // The ids are kept as they arrive rather than in an array of the announced size: a peer
    // that announces four billion ids gets no more memory than the ids it really sends.
    std::size_t pos = scan.end;
    try {
        while (read.NodeIds.size() < read.NodeCount) {
            std::uint32_t id = 0;
            if (console::ParseNodeId(text, &pos, &id)) {
                read.NodeIds.push_back(id);
                continue;
            }
            if (!console::OnlyBlanksFrom(text, pos)) return console::kRequestMalformed;
            std::span<const std::uint8_t> more;
            if (const int error = next(&more); error != 0) return error;
            text = TextUpToNul(more);
            pos = 0;
        }
    } catch (const std::bad_alloc&) {
        return console::kRequestMalformed;
    }
    if (!console::OnlyBlanksFrom(text, pos)) return console::kRequestMalformed;
    *params = std::move(read);
    return 0;
}

int ReadScheduleRequest(std::span<const std::uint8_t> data, const NextFrameData& next,
                        console::ScheduleEntry* entry, std::uint32_t* refused_count) {
    if (data.size() <= console::kScheduleHeaderSize - 1) return console::kRequestMalformed;
    console::ScheduleEntry read;
    console::DecodeScheduleHeader(data, &read);
    if (const int error = ReadReportRequest(data.subspan(console::kScheduleHeaderSize), next,
                                            &read.Params, refused_count);
        error != 0) {
        return error;
    }
    *entry = std::move(read);
    return 0;
}

}  // namespace engine
