#include "engine/services/schedule_settings.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/services/profile_numbers.h"
#include "engine/services/schedule_table_seam.h"
#include "engine/services/settings_id_list.h"
#include "platform/fs/path.h"
#include "platform/profile/profile.h"

namespace engine {
namespace {

using platform::fs::Error;
using platform::profile::Profile;
using platform::profile::ProfileEdit;

constexpr char kScheduleList[] = "ReportSchedule";
constexpr char kSchedulePrefix[] = "Report";
constexpr std::size_t kMaxTitleChars = 30;
constexpr std::size_t kMaxSendChars = 62;
// The longest value of a req-%d key.
constexpr std::size_t kMaxRequestKeyChars = 255;

std::string Cut(std::string text, std::size_t max_chars) {
    if (text.size() > max_chars) text.resize(max_chars);
    return text;
}

std::string RequestKey(std::size_t piece) { return "req-" + std::to_string(piece); }

bool HasKey(const std::vector<std::string>& keys, std::string_view key) {
    return std::any_of(keys.begin(), keys.end(),
                       [&](const std::string& k) { return platform::fs::EqualsIgnoreCase(k, key); });
}

// The values of req-0, req-1 ...: the fields first, then as many " %u" ids as fit in 255
// characters, each further piece holding only ids.
std::vector<std::string> RequestPieces(const console::ReportParams& params) {
    std::vector<std::string> pieces;
    std::string piece = console::FormatReportParams(params);
    // The 18 fields never come near that length; were they to, req-0 would carry ids only.
    if (piece.size() > kMaxRequestKeyChars) piece.clear();
    for (const std::uint32_t id : params.NodeIds) {
        const std::string token = console::FormatNodeId(id);
        if (piece.size() + token.size() > kMaxRequestKeyChars) {
            pieces.push_back(std::move(piece));
            piece.clear();
        }
        piece += token;
    }
    pieces.push_back(std::move(piece));
    return pieces;
}

// The NodeCount ids after the fields of req-0, continued in req-1, req-2 ...
bool ReadNodeIds(const Profile& ini, const std::string& section, std::string text,
                 std::size_t pos, console::ReportParams* params) {
    const std::vector<std::string> keys = ini.GetKeys(section);
    std::size_t piece = 0;
    // Ids are added as they are read, so a count that no stored list can hold fails when the
    // keys run out instead of reserving memory for it.
    while (params->NodeIds.size() < params->NodeCount) {
        std::uint32_t id = 0;
        if (console::ParseNodeId(text, &pos, &id)) {
            params->NodeIds.push_back(id);
            continue;
        }
        if (!console::OnlyBlanksFrom(text, pos)) return false;
        const std::string next = RequestKey(++piece);
        if (!HasKey(keys, next)) return false;
        text = ini.GetString(section, next);
        pos = 0;
    }
    return console::OnlyBlanksFrom(text, pos);
}

}  // namespace

std::uint32_t CountSchedules() {
    return static_cast<std::uint32_t>(Profile(EngineSettingsPath()).GetKeys(kScheduleList).size());
}

void FreeScheduleNodeIds(console::ScheduleEntry* entry) {
    entry->Params.NodeIds.clear();
    entry->Params.NodeIds.shrink_to_fit();
    entry->Params.NodeCount = 0;
}

bool ReadSchedule(console::ScheduleEntry* e) {
    const std::string file = EngineSettingsPath();
    const Profile ini(file);
    const std::string section = EntrySection(kSchedulePrefix, e->Id);
    const auto number = [&](const char* key) { return ini.GetInt(section, key, 0); };
    e->Type = ReadProfileLong(section, "Type", 0, file);
    e->Enable = static_cast<std::uint32_t>(number("Enable"));
    e->Title = Cut(ini.GetString(section, "Title"), kMaxTitleChars);
    e->Freq = static_cast<std::uint32_t>(number("Freq"));
    e->Date = number("Date");
    e->When = static_cast<std::uint32_t>(number("When"));
    e->Send = static_cast<std::uint32_t>(number("Send"));
    e->szSend = Cut(ini.GetString(section, "szSend"), kMaxSendChars);

    FreeScheduleNodeIds(e);
    const std::string request = ini.GetString(section, RequestKey(0));
    const console::ReportParamsScan scan = console::ParseReportParams(request, &e->Params);
    if (scan.fields == console::kReportParamsFields &&
        ReadNodeIds(ini, section, request, scan.end, &e->Params)) {
        return true;
    }
    FreeScheduleNodeIds(e);
    return false;
}

bool FindNextSchedule(console::ScheduleEntry* e) {
    const std::vector<std::uint32_t> ids =
        IdsFromKeys(Profile(EngineSettingsPath()).GetKeys(kScheduleList));
    const std::optional<std::uint32_t> next = NextListedId(ids, e->Id);
    if (!next) return false;
    // The id moves on even when the schedule cannot be read, so a walk over the list goes past it.
    e->Id = *next;
    return ReadSchedule(e);
}

bool WriteSchedule(console::ScheduleEntry* e) {
    if (e->Params.NodeIds.size() != e->Params.NodeCount) return false;
    const bool is_new = e->Id == 0;
    const std::vector<std::string> pieces = RequestPieces(e->Params);
    std::uint32_t id = e->Id;
    const Error written = Profile(EngineSettingsPath()).Edit([&](ProfileEdit& edit) {
        if (is_new) {
            const std::vector<std::uint32_t> ids = IdsFromKeys(edit.GetKeys(kScheduleList));
            const std::uint32_t highest = ids.empty() ? 0 : *std::max_element(ids.begin(), ids.end());
            id = highest + 1;
            if (id == 0) return Error::kInvalidParameter;  // the highest id leaves none above it
            const Error listed = edit.WriteString(kScheduleList, UIntText(id), "");
            if (listed != Error::kSuccess) return listed;
        }
        const std::string section = EntrySection(kSchedulePrefix, id);
        const std::pair<std::string, std::string> keys[] = {
            {"Type", LongText(e->Type)},
            {"Enable", UIntText(e->Enable)},
            {"Title", e->Title},
            {"Freq", UIntText(e->Freq)},
            {"Date", UIntText(static_cast<std::uint32_t>(e->Date))},
            {"When", UIntText(e->When)},
            {"Send", UIntText(e->Send)},
            {"szSend", e->szSend},
        };
        for (const auto& [key, value] : keys) {
            const Error error = edit.WriteString(section, key, value);
            if (error != Error::kSuccess) return error;
        }
        for (std::size_t piece = 0; piece < pieces.size(); ++piece) {
            const Error error = edit.WriteString(section, RequestKey(piece), pieces[piece]);
            if (error != Error::kSuccess) return error;
        }
        return Error::kSuccess;
    });
    if (written != Error::kSuccess) return false;
    e->Id = id;
    ScheduleTableSeam().ScheduleWritten(id, is_new);
    return true;
}

bool RemoveSchedule(std::uint32_t id) {
    const Error removed = Profile(EngineSettingsPath()).Edit([&](ProfileEdit& edit) {
        const Error error = edit.DeleteSection(EntrySection(kSchedulePrefix, id));
        if (error != Error::kSuccess) return error;
        return edit.DeleteKey(kScheduleList, UIntText(id));
    });
    if (removed != Error::kSuccess) return false;
    ScheduleTableSeam().ScheduleRemoved(id);
    return true;
}

}  // namespace engine
