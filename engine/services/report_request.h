#pragma once
// Reading the requests that carry a ReportParams text: QueryReport (its data is the text) and
// GetNextSchedule and SaveSchedule (the 124-byte schedule header, then the text). The text ends
// at a NUL within the data; after its 18 fields come NodeCount decimal node ids, each after
// blanks. Ids that did not fit into the first frame continue in further frames of bare ids and a
// NUL, which `next` supplies. No socket here, so that the reading can be tested and fuzzed alone.

#include <cstdint>
#include <functional>
#include <span>

#include "include/console/report_params.h"
#include "include/console/schedule_entry.h"

namespace engine {

// The data (behind its code) of the next frame of a node list in *data; 0, or the error number
// that ends the request (the frame could not be read).
using NextFrameData = std::function<int(std::span<const std::uint8_t>* data)>;

// The most node ids a request may announce: the node ids name user groups, and there are no
// more group ids than 0x7FFF0000 to 0x7FFFFFFF.
inline constexpr std::uint32_t kMaxReportNodeIds = 0x10000;

// Fills *params from the defaults (all fields 0 except TrafficKind 1, Reserved -1, Cost 10.0)
// with the 18 fields and the NodeCount ids. 0, or: 1 for a text without its NUL, fewer than 18
// fields, a NodeCount above kMaxReportNodeIds (refused before any further frame is awaited, with
// the count in *refused_count when that is given), something other than an id where one is due,
// text left behind the last id, or ids that cannot be held; any error of `next`.
int ReadReportRequest(std::span<const std::uint8_t> data, const NextFrameData& next,
                      console::ReportParams* params, std::uint32_t* refused_count = nullptr);

// The header (the data must be longer than 123 bytes), then the report text and ids as above,
// into *entry. 0 or the error number.
int ReadScheduleRequest(std::span<const std::uint8_t> data, const NextFrameData& next,
                        console::ScheduleEntry* entry, std::uint32_t* refused_count = nullptr);

}  // namespace engine
