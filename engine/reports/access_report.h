#pragma once
// The site and URL access report (BreakBy 7): the access-log rows of a run's range that pass its
// filters. To the console: the parameter echo, the node list and one "%X,%X,%X,%X,%X,%s\n" frame
// per access (time, source, destination, volume, duration, URL text), then a lone "\n" frame and
// the closing empty frame. To a ReportWriter: one line per access (detail layout, BaseCode
// non-zero) or one line per run of accesses with the same source and destination (summary
// layout, BaseCode 0). Mail rows belong to the e-mail report and never show here.
//
// AccessRowFilter is also the row test of the application performance report.

#include <cstdint>
#include <string>
#include <vector>

#include "include/records/access_log_record.h"
#include "include/vtldata/vtldata.h"

namespace engine {

struct ReportQueryContext;

// One row kept for the report: the row as read (its source possibly replaced by its user
// group) and the category of its key {source, destination, Type, Subtype}.
struct AccessReportEntry {
    records::AccessLogRecord record;
    uint32_t category = 0;
};

// Whether the row belongs to the report. With `want_type` the row's traffic type is left in
// *traffic_type (0 otherwise); a user-group report (Flags 0x8) replaces the row's source by its
// group, kNoGroup for a user in none. A reader that did not read the URL (the performance
// report) asks for no URL test.
bool AccessRowFilter(ReportQueryContext& context, records::AccessLogRecord& row, bool want_type,
                     uint32_t* traffic_type, bool test_url = true);

// Whether the row is one of the mail rows the e-mail report lists: Type 11 (mail content), or
// Type 4 or 5 with Subtype 25.
bool IsMailAccessRow(uint16_t type, uint16_t subtype);

// Sorts the entries stably in the order of SortOrder 1-5; any other SortOrder keeps their order.
void SortAccessEntries(ReportQueryContext& context, std::vector<const AccessReportEntry*>& entries);

// The URL text of a row: a stored URL beginning "/" becomes "http://" + the destination's name +
// the URL, at most 1023 characters; the text ends before its first line feed.
std::string AccessUrlText(const records::AccessLogRecord& row);

// The local time in the C library's "%c" form, at most `length` characters.
std::string LocalTimeText(DBTime t, size_t length);

// The access log's range of a run whose params no echo has resolved: Until 0 is now, and then a
// relative (negative or 0) Since counts back from it; negative values count back from now.
void RequestedAccessRange(const ReportQueryContext& context, uint32_t* start, uint32_t* stop);

// Runs the report on the context (RunReport has resolved the main query's range) and sets the
// completion flag to its outcome, unless the echo failed.
void RunAccessReport(ReportQueryContext& context);

}  // namespace engine
