#pragma once
// What AutoRate asks the engine for, and the rules it keeps for site names: the report request of
// the sites seen in a time span (all unrated sites, or one category), its request frame, and the
// check every site name passes before it goes into a list that the rating engine fetches or into
// the ratings file.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "include/console/report_params.h"

namespace admin {

// The time span choices of the Select Sites dialog, in the order of its radio buttons.
enum class AutoRateRange { kLastDay = 0, kLastWeek = 1, kLastMonth = 2, kSpecificRange = 3 };

struct AutoRateChoice {
    AutoRateRange range = AutoRateRange::kLastDay;
    int64_t since = 0;  // seconds since 1970, for kSpecificRange
    int64_t until = 0;
    bool one_category = false;  // false: every site without a category
    uint32_t category = 0;
};

// The length in days of the month before `month` (1 January .. 12 December), February always
// counted as 28 days.
int PreviousMonthDays(int month);

// The request for the choice; `local_month` (1-12) is the current month, for "Last Month".
console::ReportParams AutoRateRequest(const AutoRateChoice& choice, int local_month);
// The current month of the local time on the runtime clock in force.
int CurrentLocalMonth();

// The request frame: the header (kind 8, `sequence`), the code 1, the request's text with as many
// " %u" node ids as keep it below 2028 characters, and its NUL.
std::vector<uint8_t> BuildAutoRateFrame(const console::ReportParams& params, uint16_t sequence);
// The sequence number of the next frame AutoRate builds: 1 for the first of the program's run.
uint16_t NextAutoRateSequence();

// Whether a site name may go into the site list and the ratings file: not empty, at most 35
// characters (the ratings record's field), no control character and no blank. A name from
// captured traffic that breaks these would overrun the record or add lines to the site list.
bool AutoRateSiteNameAllowed(std::string_view name);

// A site name as the engine's site rows give it, without its leading "[" and blanks and its
// trailing blanks and "]".
std::string TrimSiteName(std::string_view name);

// One line of the rated list, "<number><one character><site>"; false when it has no number.
bool ParseRatedLine(std::string_view line, int32_t* category, std::string* site);

// The categories offered by the Select Sites dialog, from [Categories] of the settings file:
// one entry per number whose name does not begin with "#", in number order; `selected` is the
// number whose key holds an exclamation mark, or -1.
struct AutoRateCategory {
    std::string name;
    uint32_t number = 0;
};
std::vector<AutoRateCategory> LoadAutoRateCategories(const std::string& settings_path, int* selected);

}  // namespace admin
