// Fuzzes what the console reads from the server: the bytes of one request's connection taken
// apart into frames as the request socket takes them, and each frame's data read by every reply
// reader of the console. The report data objects of each parser (report_echo_texts.h) are fed the
// frames one by one as their socket hands them over, and the end of the connection.
//
// Input: one byte that sets how many bytes each receive delivers (1 to 256), then the byte
// stream of one connection. Taking frames stops where the socket stops: at a bad header, a frame
// of another kind than a reply, or the stream's end (the connection's close).

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <span>
#include <string_view>

#include "console/login_socket.h"
#include "console/report_data.h"
#include "console/report_parsers.h"
#include "console/reply_frames.h"
#include "console/server_errors.h"
#include "console/server_session.h"
#include "console/server_socket.h"
#include "fuzz/console_replies/report_echo_texts.h"
#include "include/console/next_token.h"
#include "include/console/report_params.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

void CheckLoginReader(const char* data, unsigned length) {
    const console::LoginReply reply = console::ReadLoginReply(data, length);
    // A group comes with success only, and success only from exactly four bytes.
    Check(reply.group.has_value() == (reply.result == console::kResultSuccess));
    if (reply.group) Check(length == 4);
    if (length == 0) Check(reply.result == console::kResultConnectionLost);
}

void CheckSessionReader(const char* data, unsigned length) {
    const console::SessionReply reply = console::ReadSessionReply(data, length);
    // Every frame with data ends the open or the close one way or the other.
    Check(reply.result.has_value() == (length != 0));
    if (reply.result && *reply.result != console::kResultSuccess) Check(!reply.keep);
}

// The tokens of a frame's data, cut as a reply parser cuts them, in a copy with room for a NUL.
void CheckTokens(const char* data, unsigned length) {
    std::array<char, console::kMaxFrameData + 1> text{};
    std::copy_n(data, length, text.begin());
    char* cursor = text.data();
    std::size_t remaining = length;
    for (;;) {
        char* const before = cursor;
        const std::size_t remaining_before = remaining;
        char* token = nullptr;
        char separator = 'x';
        const int n = console::NextToken(&cursor, &remaining, &token, &separator);
        if (n < 0) {
            // No end within the rest: nothing moved.
            Check(cursor == before && remaining == remaining_before);
            return;
        }
        Check(token == before);
        if (remaining_before == 0) {
            Check(n == 0);
            return;
        }
        Check(static_cast<std::size_t>(n) < remaining_before);
        Check(remaining == remaining_before - static_cast<std::size_t>(n) - 1);
        Check(cursor == before + n + 1);
        Check(std::strlen(token) == static_cast<std::size_t>(n));
        Check(separator == '\0' || std::strchr("=,;:>\n", separator) != nullptr);
    }
}

// The report data objects of one input, with what their owner heard.
struct FedReport : console::ReportDataOwner {
    void OnReportDone(console::VTLReportData*, int code) override {
        ++completions;
        last_code = code;
    }
    std::unique_ptr<console::VTLReportData> data;
    int completions = 0;
    int last_code = -1;
    bool stopped = false;
};

std::unique_ptr<console::VTLReportData> MakeFedReport(const char* echo, console::ReportDataOwner* owner) {
    console::ReportParams params;
    const std::string_view text(echo);
    std::size_t pos = console::ParseReportParams(text, &params).end;
    std::uint32_t id = 0;
    while (console::ParseNodeId(text, &pos, &id)) params.NodeIds.push_back(id);
    if (params.BreakBy == 0) {
        auto perf = std::make_unique<console::PerfReportData>();
        return perf;
    }
    return console::CreateReportData(&params, owner);
}

void FeedReports(std::array<FedReport, std::size(fuzz_console_replies::kReportEchoTexts)>& reports,
                 const char* data, unsigned length, bool more) {
    for (FedReport& r : reports) {
        if (!r.data || r.stopped) continue;
        if (!r.data->ParseReply(data, length, more)) r.stopped = true;
        // Once only, and never while the reply still goes on.
        Check(r.completions <= 1);
        if (r.completions == 1) Check(r.stopped || !more);
    }
}

void CheckReport(const FedReport& r) {
    const console::VTLReportData& d = *r.data;
    if (d.Owner() != nullptr) {
        Check(r.completions == 1);
        if (r.last_code == console::kResultSuccess) Check(d.IsComplete());
    }
    Check(d.IsCompleted());
    Check(d.SitesRead() <= d.SiteCount());
    Check(d.Sites().size() == d.SiteCount() || d.SitesRead() == 0);
    Check(d.ClassMap().size() <= console::kMaxReportClasses);
    for (const std::int32_t c : d.ClassMap()) Check(c >= -1);
    if (const auto* tt = dynamic_cast<const console::TTReportData*>(&d)) {
        Check(tt->Rows().size() == tt->RowCount());
        Check(tt->ClassValues().size() == std::uint64_t{tt->RowCount()} * tt->ReplyClassCount());
        Check(tt->GetMaxValue() >= 1);
    } else if (const auto* tl = dynamic_cast<const console::TLReportData*>(&d)) {
        Check(tl->Rows().size() == tl->RowCount());
        Check(tl->Cells().size() <= console::kMaxReportCells);
    } else if (const auto* smtp = dynamic_cast<const console::SmtpReportData*>(&d)) {
        for (const console::SmtpRow& row : smtp->Rows()) {
            Check(row.sender.size() <= 31 && row.receiver.size() <= 31 && row.subject.size() <= 254);
        }
    }
}

void CheckFrame(const char* data, unsigned length) {
    CheckLoginReader(data, length);
    CheckSessionReader(data, length);
    if (console::IsErrorReply(data, length)) (void)console::GetServerErrorText(console::ReadErrorReply(data, length));
    CheckTokens(data, length);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t chunk = std::size_t{data[0]} + 1;
    const std::span<const std::uint8_t> stream(data + 1, size - 1);
    std::array<FedReport, std::size(fuzz_console_replies::kReportEchoTexts)> reports;
    for (std::size_t i = 0; i < reports.size(); ++i) {
        reports[i].data = MakeFedReport(fuzz_console_replies::kReportEchoTexts[i], &reports[i]);
        Check(reports[i].data != nullptr);
    }
    console::ReplyFrames frames;
    std::size_t at = 0;
    for (;;) {
        console::ReplyFrame frame;
        const console::ReplyFrames::Next next = frames.Examine(&frame);
        if (next == console::ReplyFrames::Next::kBadFormat) break;
        if (next == console::ReplyFrames::Next::kFrame) {
            Check(frame.length <= console::kMaxFrameData);
            Check(frame.length == frame.header.Length);
            Check(console::HasProtocolMagic(frame.header));
            if (frame.header.Kind != console::kReplyKind) break;
            CheckFrame(frame.data, frame.length);
            FeedReports(reports, frame.data, frame.length, frame.length != 0);
            const std::size_t before = frames.Size();
            frames.DropFrame();
            Check(frames.Size() == before - console::kMsgHeaderSize - frame.length);
            continue;
        }
        // A full buffer always holds a whole frame or a bad one: waiting could never end.
        const std::span<std::uint8_t> space = frames.FreeSpace();
        Check(!space.empty());
        const std::size_t n = std::min({chunk, space.size(), stream.size() - at});
        if (n == 0) break;
        std::copy_n(stream.begin() + static_cast<std::ptrdiff_t>(at), n, space.begin());
        frames.Received(n);
        at += n;
    }
    // The close: the readers are handed the end of the connection.
    CheckLoginReader(nullptr, 0);
    CheckSessionReader(nullptr, 0);
    FeedReports(reports, nullptr, 0, false);
    for (const FedReport& r : reports) CheckReport(r);
    return 0;
}
