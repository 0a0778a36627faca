#include "admin/autorate_request.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <ctime>

#include "admin/category_names.h"
#include "include/console/console_request.h"
#include "include/console/msg_header.h"
#include "include/records/ratings_record.h"
#include "platform/runtime/clock.h"

namespace admin {

namespace {

constexpr int32_t kSecondsPerDay = 86400;
// The request text with its node ids stays below this many characters.
constexpr size_t kAutoRateTextLimit = 2028;

}  // namespace

int PreviousMonthDays(int month) {
    // Indexed by the current month: the days of the month before it (February counted 28).
    static constexpr int kDays[12] = {31, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30};
    if (month < 1 || month > 12) return 31;
    return kDays[month - 1];
}

int CurrentLocalMonth() {
    const std::time_t now = static_cast<std::time_t>(platform::runtime::SystemTimeAsUnixSeconds());
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr) return 1;
    return local.tm_mon + 1;
}

console::ReportParams AutoRateRequest(const AutoRateChoice& choice, int local_month) {
    console::ReportParams params;
    params.CmdID = 0;
    switch (choice.range) {
        case AutoRateRange::kLastDay: params.Since = -kSecondsPerDay; break;
        case AutoRateRange::kLastWeek: params.Since = -7 * kSecondsPerDay; break;
        case AutoRateRange::kLastMonth: params.Since = -kSecondsPerDay * PreviousMonthDays(local_month); break;
        case AutoRateRange::kSpecificRange:
            params.Since = static_cast<int32_t>(choice.since);
            params.Until = static_cast<int32_t>(choice.until);
            break;
    }
    params.Refresh = 0;
    params.Flags = 2;
    params.Options = 0;
    params.TrafficKind = 4;
    params.TrafficValue = choice.one_category ? choice.category : 0;
    params.NodeID = 0;
    params.BreakBy = 3;
    params.SortOrder = 1;
    params.ColorBy = 1;
    params.Reserved = -1;
    params.BaseCode = 0;
    params.BaseDate = 0;
    params.Cost = 0;
    params.MaxRow = 0;
    params.NodeCount = 0;
    return params;
}

std::vector<uint8_t> BuildAutoRateFrame(const console::ReportParams& params, uint16_t sequence) {
    std::string text = console::FormatReportParams(params);
    for (uint32_t id : params.NodeIds) {
        const std::string more = console::FormatNodeId(id);
        if (text.size() + more.size() >= kAutoRateTextLimit) break;
        text += more;
    }
    std::vector<uint8_t> data(text.begin(), text.end());
    data.push_back(0);
    return console::BuildRequestFrame(sequence, static_cast<uint16_t>(console::ConsoleRequest::QueryReport), data);
}

uint16_t NextAutoRateSequence() {
    static std::atomic<uint16_t> next{1};
    return next.fetch_add(1);
}

bool AutoRateSiteNameAllowed(std::string_view name) {
    if (name.empty() || name.size() > records::kMaxSiteChars) return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte <= ' ' || byte == 0x7F;
    });
}

std::string TrimSiteName(std::string_view name) {
    size_t begin = 0;
    while (begin < name.size() && (name[begin] == '[' || name[begin] == ' ')) ++begin;
    size_t end = name.size();
    while (end > begin && (name[end - 1] == ']' || name[end - 1] == ' ')) --end;
    return std::string(name.substr(begin, end - begin));
}

bool ParseRatedLine(std::string_view line, int32_t* category, std::string* site) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    size_t pos = 0;
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
    const char* first = line.data() + pos;
    const char* last = line.data() + line.size();
    if (first != last && *first == '+') ++first;
    int32_t value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end == last) return false;
    *category = value;
    // One character (the equals sign), then the site.
    site->assign(end + 1, last);
    return true;
}

std::vector<AutoRateCategory> LoadAutoRateCategories(const std::string& settings_path, int* selected) {
    // The same list the Category Editor offers: names read one way for both dialogs.
    CategoryNames names(settings_path);
    names.Load();
    const CategoryCombo combo = names.FillCombo();
    std::vector<AutoRateCategory> list;
    list.reserve(combo.entries.size());
    for (const CategoryComboEntry& entry : combo.entries) {
        list.push_back({entry.name, static_cast<uint32_t>(entry.number)});
    }
    *selected = combo.selected >= 0 ? combo.entries[static_cast<size_t>(combo.selected)].number : -1;
    return list;
}

}  // namespace admin
