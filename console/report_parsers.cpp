#include "console/report_parsers.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <new>

#include "console/server_errors.h"
#include "console/server_socket.h"
#include "include/console/next_token.h"
#include "include/records/stats_record.h"

namespace console {
namespace {

constexpr std::uint32_t kIncludeCost = 0x400000;
constexpr std::uint32_t kIncludeBaseline = 0x200000;
constexpr std::uint32_t kMeasureVolume = 0x1;

int ParserHexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A whole token of hexadecimal digits (at least one); digits beyond 64 bits wrap.
bool TokenHex64(const char* token, std::uint64_t* value) {
    if (*token == '\0') return false;
    std::uint64_t v = 0;
    for (const char* p = token; *p != '\0'; ++p) {
        const int digit = ParserHexDigit(*p);
        if (digit < 0) return false;
        v = v << 4 | static_cast<std::uint64_t>(digit);
    }
    *value = v;
    return true;
}

bool TokenHex32(const char* token, std::uint32_t* value) {
    std::uint64_t v = 0;
    if (!TokenHex64(token, &v)) return false;
    *value = static_cast<std::uint32_t>(v);
    return true;
}

// A whole token read as a decimal floating point number, in the C locale's form.
bool TokenDouble(const char* token, double* value) {
    const char* end = token + std::strlen(token);
    if (token == end) return false;
    const std::from_chars_result r = std::from_chars(token, end, *value);
    return r.ec == std::errc() && r.ptr == end;
}

// Sizes a table the reply announces: 13 above the limit, without trying.
template <typename T>
int AllocateTable(std::vector<T>* table, std::uint64_t count, std::uint64_t limit) {
    if (count > limit) return kResultOutOfMemory;
    try {
        table->assign(static_cast<std::size_t>(count), T{});
    } catch (const std::bad_alloc&) {
        return kResultOutOfMemory;
    }
    return kResultSuccess;
}

template <typename T>
void FreeTable(std::vector<T>* table) {
    std::vector<T>().swap(*table);
}

void CopyCut(std::string* to, const char* text, std::size_t length, std::size_t most) {
    to->assign(text, std::min(length, most));
}

}  // namespace

// ---- Frame handling shared by the parsers.

bool ReportParser::ParseReply(const char* data, unsigned length, bool more) {
    if (IsCompleted()) return false;
    if (data != nullptr && length != 0) {
        if (IsErrorReply(data, length)) {
            // An error reply never reads as success: "Error:0" is an unknown error in the server.
            const int error = ReadErrorReply(data, length);
            OnComplete(error == kResultSuccess ? kResultServerFailure : error);
            return false;
        }
        if (length > kMaxFrameData) {
            OnComplete(kResultBadFormat);
            return false;
        }
        if (state_ == 0) state_ = 1;
        // Tokens are cut in place: a copy, ended by a NUL that no token scan reaches.
        std::memcpy(frame_.data(), data, length);
        frame_[length] = '\0';
        char* cursor = frame_.data();
        std::size_t remaining = length;
        while (remaining > 0) {
            const int step = Step(&cursor, &remaining);
            if (step == kNextFrame) break;
            if (step != kGoOn) {
                OnComplete(step);  // the owner may let the object go
                return false;
            }
        }
    }
    if (more) return true;
    const int code = Finish();
    OnComplete(code);  // the owner may let the object go
    return code == kResultSuccess;
}

void ReportParser::Reset() {
    ClearRows();
    state_ = 0;
    position_ = 0;
    row_count_ = 0;
    VTLReportData::Reset();
}

int ReportParser::StepEcho(char** cursor, std::size_t* remaining, int next) {
    const std::size_t length = strnlen(*cursor, *remaining);
    const std::string_view text(*cursor, length);
    const std::size_t used = std::min(length + 1, *remaining);
    *cursor += used;
    *remaining -= used;
    const int code = CheckEcho(text);
    if (code == kResultSuccess) {
        state_ = next;
        position_ = 0;
        return kGoOn;
    }
    if (code == kResultIncomplete) {
        // The ids go on in the next frame.
        *remaining = 0;
        return kNextFrame;
    }
    return code;
}

int ReportParser::StepSites(char** cursor, std::size_t* remaining, int next) {
    if (const int code = ReadSites(cursor, remaining); code != kResultSuccess) return code;
    if (SitesRead() == SiteCount()) {
        state_ = next;
        position_ = 0;
    }
    return kGoOn;
}

int ReportParser::TakeToken(char** cursor, std::size_t* remaining, char** token, char* delimiter) {
    return NextToken(cursor, remaining, token, delimiter) < 0 ? kResultBadFormat : kGoOn;
}

int ReportParser::StepTrafficTypes(const char* token, std::uint32_t* field, int next) {
    std::uint32_t value = 0;
    if (*field == 0) {
        if (std::strcmp(token, "TrafficTypes") != 0) return kResultBadFormat;
        *field = 1;
    } else if (*field == 1) {
        if (!TokenHex32(token, &value)) return kResultBadFormat;
        if (const int code = MakeClassMap(value); code != kResultSuccess) return code;
        *field = 2;
        position_ = 0;
        if (value == 0) {
            state_ = next;
            *field = 0;
        }
    } else {
        if (!TokenHex32(token, &value)) return kResultBadFormat;
        SetClass(static_cast<std::uint32_t>(position_), value);
        if (++position_ == reply_class_count_) {
            state_ = next;
            position_ = 0;
            *field = 0;
        }
    }
    return kGoOn;
}

// ---- TTReportData: Sites, TrafficTypes, Rows.

int TTReportData::Step(char** cursor, std::size_t* remaining) {
    if (state_ == 1) return StepEcho(cursor, remaining, 2);
    if (state_ == 2) return StepSites(cursor, remaining, 3);
    char* token = nullptr;
    char delimiter = 0;
    if (TakeToken(cursor, remaining, &token, &delimiter) != kGoOn) return kResultBadFormat;
    std::uint32_t value = 0;
    switch (state_) {
        case 3:
            return StepTrafficTypes(token, &field_, 4);
        case 4: {
            if (field_ == 0) {
                if (std::strcmp(token, "Rows") != 0) return kResultBadFormat;
                field_ = 1;
                return kGoOn;
            }
            if (!TokenHex32(token, &value)) return kResultBadFormat;
            const std::uint64_t cells = std::uint64_t{value} * reply_class_count_;
            if (value > kMaxReportRows || cells > kMaxReportCells) return kResultOutOfMemory;
            if (const int code = AllocateTable(&rows_, value, kMaxReportRows); code != kResultSuccess) return code;
            if (const int code = AllocateTable(&values_, cells, kMaxReportCells); code != kResultSuccess) return code;
            row_count_ = value;
            row_ = 0;
            field_ = 0;
            position_ = 0;
            state_ = value == 0 ? 6 : 5;
            return kGoOn;
        }
        case 5:
            return RowToken(token);
        default:
            return kResultExtraData;
    }
}

int TTReportData::RowToken(const char* token) {
    const std::uint32_t options = params_.Options;
    const bool cost = (options & kIncludeCost) != 0;
    const bool baseline = (options & kIncludeBaseline) != 0;
    const std::uint32_t header = 4 + (cost ? 1 : 0) + (baseline ? 1 : 0);
    const std::uint64_t t = reply_class_count_;
    TTRow& row = rows_[row_];
    std::uint64_t value = 0;
    if (field_ < header) {
        // Source, destination, time, volume, then the cost and the baseline when asked.
        std::uint32_t kind = field_;
        if (kind == 4 && !cost) kind = 5;
        if (kind == 4) {
            if (!TokenDouble(token, &row.cost)) return kResultBadFormat;
        } else {
            if (!TokenHex64(token, &value)) return kResultBadFormat;
            switch (kind) {
                case 0:
                    row.index = row_;
                    row.source = SiteIdAt(static_cast<std::uint32_t>(value));
                    break;
                case 1:
                    row.destination = SiteIdAt(static_cast<std::uint32_t>(value));
                    break;
                case 2:
                    row.time = static_cast<std::uint32_t>(value);
                    break;
                case 3:
                    row.volume = PackVolume(value);
                    break;
                default:
                    row.baseline = PackVolume(value);
                    break;
            }
        }
        if (++field_ == header && t == 0) {
            field_ = 0;
            ++row_;
            if (++position_ == row_count_) state_ = 6;
        }
        return kGoOn;
    }
    if (!TokenHex64(token, &value)) return kResultBadFormat;
    values_[static_cast<std::size_t>(position_)] = PackVolume(value);
    ++position_;
    if (++field_ == header + t) {
        field_ = 0;
        ++row_;
    }
    if (position_ == std::uint64_t{row_count_} * t) state_ = 6;
    return kGoOn;
}

void TTReportData::ClearRows() {
    FreeTable(&rows_);
    FreeTable(&values_);
    row_ = 0;
    field_ = 0;
}

std::uint64_t TTReportData::GetMaxValue() const {
    std::uint64_t largest = 1;
    const bool by_volume = (params_.Flags & kMeasureVolume) != 0;
    for (const TTRow& row : rows_) {
        const std::uint64_t value = by_volume ? records::DecodeStatsVolume(row.volume) : row.time;
        largest = std::max(largest, value);
    }
    return largest;
}

// ---- TLReportData: as TT, with rows of slices and a cell per class and site.

int TLReportData::Step(char** cursor, std::size_t* remaining) {
    if (state_ == 1) return StepEcho(cursor, remaining, 2);
    if (state_ == 2) return StepSites(cursor, remaining, 3);
    char* token = nullptr;
    char delimiter = 0;
    if (TakeToken(cursor, remaining, &token, &delimiter) != kGoOn) return kResultBadFormat;
    std::uint32_t value = 0;
    switch (state_) {
        case 3:
            return StepTrafficTypes(token, &field_, 4);
        case 4: {
            if (field_ == 0) {
                if (std::strcmp(token, "Rows") != 0) return kResultBadFormat;
                field_ = 1;
                return kGoOn;
            }
            if (!TokenHex32(token, &value)) return kResultBadFormat;
            per_row_ = std::uint64_t{reply_class_count_} * SiteCount();
            const std::uint64_t cells = std::uint64_t{value} * per_row_;
            if (value > kMaxReportRows || per_row_ > kMaxReportCells || cells > kMaxReportCells) {
                return kResultOutOfMemory;
            }
            if (const int code = AllocateTable(&rows_, value, kMaxReportRows); code != kResultSuccess) return code;
            if (const int code = AllocateTable(&cells_, cells, kMaxReportCells); code != kResultSuccess) return code;
            row_count_ = value;
            row_ = 0;
            field_ = 0;
            position_ = 0;
            state_ = value == 0 ? 6 : 5;
            return kGoOn;
        }
        case 5:
            return RowToken(token);
        default:
            return kResultExtraData;
    }
}

int TLReportData::RowToken(const char* token) {
    constexpr std::uint32_t kHeader = 3;
    std::uint64_t value = 0;
    if (!TokenHex64(token, &value)) return kResultBadFormat;
    if (field_ < kHeader) {
        TLRow& row = rows_[row_];
        row.index = row_;
        if (field_ == 0) {
            row.first = static_cast<std::uint32_t>(value);
        } else if (field_ == 1) {
            row.second = static_cast<std::uint32_t>(value);
        } else {
            row.volume = PackVolume(value);
        }
        if (++field_ == kHeader && per_row_ == 0) {
            field_ = 0;
            ++row_;
            if (++position_ == row_count_) state_ = 6;
        }
        return kGoOn;
    }
    TLCell& cell = cells_[static_cast<std::size_t>(position_)];
    if ((field_ - kHeader) % 2 == 0) {
        cell.number = static_cast<std::uint32_t>(value);
        ++field_;
        return kGoOn;
    }
    cell.volume = PackVolume(value);
    ++position_;
    if (++field_ - kHeader == 2 * per_row_) {
        field_ = 0;
        ++row_;
    }
    if (position_ == std::uint64_t{row_count_} * per_row_) state_ = 6;
    return kGoOn;
}

void TLReportData::ClearRows() {
    FreeTable(&rows_);
    FreeTable(&cells_);
    per_row_ = 0;
    row_ = 0;
    field_ = 0;
}

// ---- PDReportData: Sites, Rows of 15 numbers.

int PDReportData::Step(char** cursor, std::size_t* remaining) {
    if (state_ == 1) return StepEcho(cursor, remaining, 2);
    if (state_ == 2) return StepSites(cursor, remaining, 3);
    char* token = nullptr;
    char delimiter = 0;
    if (TakeToken(cursor, remaining, &token, &delimiter) != kGoOn) return kResultBadFormat;
    std::uint64_t value = 0;
    switch (state_) {
        case 3:
            if (field_ == 0) {
                if (std::strcmp(token, "Rows") != 0) return kResultBadFormat;
                field_ = 1;
                return kGoOn;
            }
            if (!TokenHex64(token, &value)) return kResultBadFormat;
            value &= 0xFFFFFFFFu;
            if (const int code = AllocateTable(&rows_, value, kMaxReportRows); code != kResultSuccess) return code;
            row_count_ = static_cast<std::uint32_t>(value);
            row_ = 0;
            field_ = 0;
            zero_rows_ = 0;
            // Without sites no row is read.
            state_ = value != 0 && SiteCount() != 0 ? 4 : 5;
            return kGoOn;
        case 4: {
            if (!TokenHex64(token, &value)) return kResultBadFormat;
            PDRow& row = rows_[row_];
            const auto u32 = static_cast<std::uint32_t>(value);
            const auto u16 = static_cast<std::uint16_t>(value);
            switch (field_) {
                case 0:
                    row.Time = u32;
                    if (u32 == 0) ++zero_rows_;
                    break;
                case 1:
                    row.Node = SiteIdAt(u32);
                    break;
                case 2:
                    row.Peer = SiteIdAt(u32);
                    break;
                case 3: row.Application = u32; break;
                case 4: row.Duration = u32; break;
                case 5: row.Throughput = u32; break;
                case 6: row.Volume = u32; break;
                case 7: row.DataVolume = u32; break;
                case 8: row.OverheadVolume = u32; break;
                case 9: row.ErrorVolume = u32; break;
                case 10: row.Count = u16; break;
                case 11: row.Units = u16; break;
                case 12: row.UnitSize = u16; break;
                case 13: row.UnitsB = u16; break;
                default: row.ErrorPct = u16; break;
            }
            if (++field_ == 15) {
                field_ = 0;
                if (++row_ == row_count_) state_ = 5;
            }
            return kGoOn;
        }
        default:
            // The engine ends the rows with a lone line feed.
            return *token == '\0' ? kGoOn : kResultExtraData;
    }
}

void PDReportData::ClearRows() {
    FreeTable(&rows_);
    zero_rows_ = 0;
    row_ = 0;
    field_ = 0;
}

// ---- UrlReportData: Sites, lines to a lone line feed.

int UrlReportData::Step(char** cursor, std::size_t* remaining) {
    if (state_ == 1) return StepEcho(cursor, remaining, 2);
    if (state_ == 2) return StepSites(cursor, remaining, 3);
    if (state_ != 3) return kResultExtraData;
    // A line ends within its frame.
    const void* newline = std::memchr(*cursor, '\n', *remaining);
    if (newline == nullptr) return kResultBadFormat;
    const std::size_t length = static_cast<std::size_t>(static_cast<const char*>(newline) - *cursor);
    if (length == 0) {
        state_ = 4;
    } else {
        try {
            lines_.emplace_back(*cursor, length);
        } catch (const std::bad_alloc&) {
            return kResultOutOfMemory;
        }
    }
    *cursor += length + 1;
    *remaining -= length + 1;
    return kGoOn;
}

int UrlReportData::Finish() {
    if (state_ != 4) return kResultIncomplete;
    try {
        rows_.assign(lines_.size(), UrlRow{});
    } catch (const std::bad_alloc&) {
        return kResultOutOfMemory;
    }
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const std::string& line = lines_[i];
        UrlRow& row = rows_[i];
        std::size_t at = 0;
        for (std::uint32_t& number : row.numbers) {
            const std::size_t comma = line.find(',', at);
            if (comma == std::string::npos) {
                state_ = 3;
                return kResultBadFormat;
            }
            const std::string field = line.substr(at, comma - at);
            if (!TokenHex32(field.c_str(), &number)) {
                state_ = 3;  // the lines did not make rows: not complete
                return kResultBadFormat;
            }
            at = comma + 1;
        }
        row.text = line.substr(at);
        ++row_count_;
    }
    FreeTable(&lines_);
    return kResultSuccess;
}

void UrlReportData::ClearRows() {
    FreeTable(&lines_);
    FreeTable(&rows_);
}

// ---- SmtpReportData: Count, mail lines.

int SmtpReportData::Step(char** cursor, std::size_t* remaining) {
    if (state_ == 1) return StepEcho(cursor, remaining, 2);
    char* token = nullptr;
    char delimiter = 0;
    if (TakeToken(cursor, remaining, &token, &delimiter) != kGoOn) return kResultBadFormat;
    std::uint32_t value = 0;
    switch (state_) {
        case 2:
            if (field_ == 0) {
                if (std::strcmp(token, "Count") != 0) return kResultBadFormat;
                field_ = 1;
                return kGoOn;
            }
            if (!TokenHex32(token, &value)) return kResultBadFormat;
            if (const int code = AllocateTable(&rows_, value, kMaxReportRows); code != kResultSuccess) return code;
            row_count_ = value;
            row_ = 0;
            field_ = 0;
            state_ = value == 0 ? 4 : 3;
            return kGoOn;
        case 3: {
            SmtpRow& row = rows_[row_];
            const std::size_t length = std::strlen(token);
            if (field_ == 0) {
                CopyCut(&row.sender, token, length, 31);
            } else if (field_ == 1) {
                CopyCut(&row.receiver, token, length, 31);
            } else {
                if (!TokenHex32(token, &value)) return kResultBadFormat;
                if (field_ < 5) {
                    row.numbers[field_ - 2] = value;
                } else {
                    row.counts[field_ - 5] = static_cast<std::uint16_t>(value);
                }
            }
            if (++field_ < 7) return kGoOn;
            if (delimiter == ':') {
                // The subject runs to the line feed, within the frame.
                const void* newline = std::memchr(*cursor, '\n', *remaining);
                if (newline == nullptr) return kResultBadFormat;
                const auto subject = static_cast<std::size_t>(static_cast<const char*>(newline) - *cursor);
                CopyCut(&row.subject, *cursor, subject, 254);
                *cursor += subject + 1;
                *remaining -= subject + 1;
                has_subjects_ = true;
            } else if (delimiter != '\n') {
                return kResultBadFormat;
            }
            field_ = 0;
            if (++row_ == row_count_) state_ = 4;
            return kGoOn;
        }
        default:
            // The engine ends the rows with a lone line feed.
            return *token == '\0' ? kGoOn : kResultExtraData;
    }
}

void SmtpReportData::ClearRows() {
    FreeTable(&rows_);
    has_subjects_ = false;
    row_ = 0;
    field_ = 0;
}

// ---- PerfReportData: Sites, Slices.

int PerfReportData::Step(char** cursor, std::size_t* remaining) {
    if (state_ == 1) return StepEcho(cursor, remaining, 2);
    if (state_ == 2) return StepSites(cursor, remaining, 3);
    char* token = nullptr;
    char delimiter = 0;
    if (TakeToken(cursor, remaining, &token, &delimiter) != kGoOn) return kResultBadFormat;
    std::uint32_t value = 0;
    const std::uint64_t sites = SiteCount();
    switch (state_) {
        case 3: {
            if (field_ == 0) {
                if (std::strcmp(token, "Slices") != 0) return kResultBadFormat;
                field_ = 1;
                return kGoOn;
            }
            if (!TokenHex32(token, &value)) return kResultBadFormat;
            field_ = 0;
            position_ = 0;
            row_count_ = value;
            if (value == 0 || sites == 0) {
                state_ = 5;
                return kGoOn;
            }
            const std::uint64_t entries = std::uint64_t{value} * sites;
            if (value > kMaxReportRows || entries > kMaxReportCells) return kResultOutOfMemory;
            if (const int code = AllocateTable(&slices_, value, kMaxReportRows); code != kResultSuccess) return code;
            if (const int code = AllocateTable(&entries_, entries, kMaxReportCells); code != kResultSuccess) {
                return code;
            }
            state_ = 4;
            return kGoOn;
        }
        case 4: {
            if (!TokenHex32(token, &value)) return kResultBadFormat;
            const bool new_slice = position_ % sites == 0;
            if (new_slice && field_ == 0) {
                PerfSlice& slice = slices_[static_cast<std::size_t>(position_ / sites)];
                slice.index = static_cast<std::uint32_t>(position_ / sites);
                slice.number = value;
                field_ = 1;
                return kGoOn;
            }
            const std::uint32_t first = new_slice ? 1 : 0;
            entries_[static_cast<std::size_t>(position_)].numbers[field_ - first] = value;
            if (++field_ - first == 4) {
                field_ = 0;
                if (++position_ == std::uint64_t{row_count_} * sites) state_ = 5;
            }
            return kGoOn;
        }
        default:
            return kResultExtraData;
    }
}

void PerfReportData::ClearRows() {
    FreeTable(&slices_);
    FreeTable(&entries_);
    field_ = 0;
}

}  // namespace console
