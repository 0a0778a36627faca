#include "engine/services/schedule_requests.h"

#include <string>
#include <vector>

#include "engine/core/engine_settings.h"
#include "engine/services/console_connection.h"
#include "engine/services/schedule_settings.h"
#include "include/console/console_request.h"
#include "include/console/msg_header.h"
#include "include/console/report_params.h"

namespace engine {
namespace {

constexpr std::size_t kResultSize = 4;
// The text part of the first frame, its NUL not counted: the frame's 2026 bytes less the result,
// the header and the NUL.
constexpr std::size_t kFirstTextLimit =
    console::kReplyDataLimit - kResultSize - console::kScheduleHeaderSize - 1;  // 1897
constexpr std::size_t kFurtherTextLimit = console::kReplyDataLimit - 1;

int ReplyU32Be(ConsoleConnection& connection, std::uint32_t value) {
    std::uint8_t bytes[kResultSize];
    console::StoreU32Be(bytes, value);
    return SendFrame(connection, bytes, true) ? 0 : kCloseWithoutReply;
}

// Appends " %u" ids from *next while the text stays within `limit` characters.
void AppendIds(const std::vector<std::uint32_t>& ids, std::size_t* next, std::size_t limit,
               std::string* text) {
    for (; *next < ids.size(); ++*next) {
        const std::string id = console::FormatNodeId(ids[*next]);
        if (text->size() + id.size() > limit) break;
        *text += id;
    }
}

int ReplySchedule(ConsoleConnection& connection, bool result, const console::ScheduleEntry& entry) {
    std::uint8_t head[kResultSize];
    console::StoreU32Be(head, result ? 1 : 0);
    const console::ScheduleHeaderBytes header = console::EncodeScheduleHeader(entry);
    const std::vector<std::uint32_t>& ids = entry.Params.NodeIds;

    std::size_t next = 0;
    std::string text = console::FormatReportParams(entry.Params);
    AppendIds(ids, &next, kFirstTextLimit, &text);
    std::vector<std::uint8_t> frame(head, head + kResultSize);
    frame.insert(frame.end(), header.begin(), header.end());
    frame.insert(frame.end(), text.begin(), text.end());
    frame.push_back(0);
    if (!SendFrame(connection, frame, next == ids.size())) return kCloseWithoutReply;

    while (next < ids.size()) {
        text.clear();
        AppendIds(ids, &next, kFurtherTextLimit, &text);
        text.push_back('\0');
        if (!SendFrame(connection, text, next == ids.size())) return kCloseWithoutReply;
    }
    return 0;
}

}  // namespace

int GetScheduleCount(ConsoleConnection& connection, std::span<std::uint8_t>) {
    return ReplyU32Be(connection, Settings().BlockOnlyMode ? 0 : CountSchedules());
}

int GetNextSchedule(ConsoleConnection& connection, console::ScheduleEntry& entry) {
    const bool found = FindNextSchedule(&entry);
    return ReplySchedule(connection, found, entry);
}

int SaveSchedule(ConsoleConnection& connection, console::ScheduleEntry& entry) {
    const bool stored = WriteSchedule(&entry);
    return ReplySchedule(connection, stored, entry);
}

int DeleteSchedule(ConsoleConnection& connection, std::span<std::uint8_t> data) {
    if (Settings().BlockOnlyMode) return console::kFunctionNotImplemented;
    if (data.size() < kResultSize) return console::kRequestMalformed;
    const bool removed = RemoveSchedule(console::LoadU32Be(data.data()));
    return ReplyU32Be(connection, removed ? 1 : 0);
}

}  // namespace engine
