#pragma once
// The reply parsers of the report kinds: each turns the text reply of its QueryReport into the
// rows the views and charts read. All share the frame handling of ReportParser: an "Error" frame
// completes with its number; the echo, the sites and the access lines are read from the frames'
// raw text; every other section is read token by token (console::NextToken), and a section or a
// row may go on in the next frame between any two tokens. At the end of the reply the parser
// completes with 0 in its end state and 15 otherwise; a token without its end in the frame, a
// missing token or a wrong keyword give 12, data behind the end 14, counts that cannot be held 13.
//
// Volumes are kept packed (PackVolume); records::DecodeStatsVolume turns them back into bytes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "console/report_data.h"
#include "include/console/msg_header.h"

namespace console {

class ReportParser : public VTLReportData {
public:
    bool ParseReply(const char* data, unsigned length, bool more) final;
    bool IsComplete() const override { return state_ == EndState(); }
    void Reset() override;

    int State() const { return state_; }

protected:
    // What a step answers besides an error code to complete with.
    static constexpr int kGoOn = -1;
    static constexpr int kNextFrame = -2;

    virtual int EndState() const = 0;
    // Reads the frame from the cursor on (at least one byte): kGoOn, kNextFrame or an error code.
    virtual int Step(char** cursor, std::size_t* remaining) = 0;
    // The code at the end of the reply: 0 in the end state, else 15.
    virtual int Finish() { return IsComplete() ? 0 : 15; }
    // Frees the rows and their parse state.
    virtual void ClearRows() = 0;

    // The echo (state 1): kGoOn with the state set to `next`, kNextFrame, or the code.
    int StepEcho(char** cursor, std::size_t* remaining, int next);
    // The sites (state 2): kGoOn, the state set to `next` once all are read, or the code.
    int StepSites(char** cursor, std::size_t* remaining, int next);
    // One token of the "TrafficTypes" section (name, count, then a class index per class), with
    // the parser's field counter: kGoOn, the state set to `next` once the section ends, or the code.
    int StepTrafficTypes(const char* token, std::uint32_t* field, int next);
    // The next token: kGoOn, or 12 when its end is not in the frame.
    static int TakeToken(char** cursor, std::size_t* remaining, char** token, char* delimiter);

    int state_ = 0;
    std::uint64_t position_ = 0;
    std::uint32_t row_count_ = 0;

private:
    std::array<char, kMaxFrameData + 1> frame_{};
};

// Totals by user or site pair (BreakBy 1, 2).
struct TTRow {
    std::uint32_t index = 0;
    std::uint32_t source = 0;       // EndpointID
    std::uint32_t destination = 0;  // EndpointID
    std::uint32_t time = 0;         // seconds
    std::int32_t volume = 0;        // packed
    double cost = 0;                // with Options 0x400000
    std::int32_t baseline = 0;      // packed, with Options 0x200000
};

class TTReportData : public ReportParser {
public:
    const char* ClassName() const override { return "TTReportData"; }
    std::uint32_t RowCount() const { return row_count_; }
    const std::vector<TTRow>& Rows() const { return rows_; }
    // Rows x reply classes packed volumes, row after row.
    const std::vector<std::int32_t>& ClassValues() const { return values_; }
    // The largest row value: bytes with Flags bit 0, else seconds; at least 1.
    std::uint64_t GetMaxValue() const;

protected:
    int EndState() const override { return 6; }
    int Step(char** cursor, std::size_t* remaining) override;
    void ClearRows() override;

private:
    int RowToken(const char* token);

    std::vector<TTRow> rows_;
    std::vector<std::int32_t> values_;
    std::uint32_t row_ = 0;
    std::uint32_t field_ = 0;
};

// Timelines (BreakBy 6, 13).
struct TLRow {
    std::uint32_t index = 0;
    std::uint32_t first = 0;   // the slice's start time
    std::uint32_t second = 0;  // seconds
    std::int32_t volume = 0;   // packed
};
struct TLCell {
    std::uint32_t number = 0;  // seconds
    std::int32_t volume = 0;   // packed
};

class TLReportData : public ReportParser {
public:
    const char* ClassName() const override { return "TLReportData"; }
    std::uint32_t RowCount() const { return row_count_; }
    const std::vector<TLRow>& Rows() const { return rows_; }
    // One cell per (row, class column, site), in that order.
    const std::vector<TLCell>& Cells() const { return cells_; }

protected:
    int EndState() const override { return 6; }
    int Step(char** cursor, std::size_t* remaining) override;
    void ClearRows() override;

private:
    int RowToken(const char* token);

    std::vector<TLRow> rows_;
    std::vector<TLCell> cells_;
    std::uint64_t per_row_ = 0;
    std::uint32_t row_ = 0;
    std::uint32_t field_ = 0;
};

// Application performance (BreakBy 12): 15 numbers a row, named as the engine writes them.
struct PDRow {
    std::uint32_t Time = 0;
    std::uint32_t Node = 0;  // EndpointID
    std::uint32_t Peer = 0;  // EndpointID
    std::uint32_t Application = 0;
    std::uint32_t Duration = 0;
    std::uint32_t Throughput = 0;
    std::uint32_t Volume = 0;
    std::uint32_t DataVolume = 0;
    std::uint32_t OverheadVolume = 0;
    std::uint32_t ErrorVolume = 0;
    std::uint16_t Count = 0;
    std::uint16_t Units = 0;
    std::uint16_t UnitSize = 0;
    std::uint16_t UnitsB = 0;
    std::uint16_t ErrorPct = 0;
};

class PDReportData : public ReportParser {
public:
    const char* ClassName() const override { return "PDReportData"; }
    std::uint32_t RowCount() const { return row_count_; }
    const std::vector<PDRow>& Rows() const { return rows_; }
    // Rows whose first number is 0.
    std::uint32_t ZeroRowCount() const { return zero_rows_; }

protected:
    int EndState() const override { return 5; }
    int Step(char** cursor, std::size_t* remaining) override;
    void ClearRows() override;

private:
    std::vector<PDRow> rows_;
    std::uint32_t zero_rows_ = 0;
    std::uint32_t row_ = 0;
    std::uint32_t field_ = 0;
};

// Site and URL accesses (BreakBy 7): per line five numbers (time, source, destination, volume,
// duration) and the text.
struct UrlRow {
    std::uint32_t numbers[5] = {};
    std::string text;
};

class UrlReportData : public ReportParser {
public:
    const char* ClassName() const override { return "UrlReportData"; }
    std::uint32_t RowCount() const { return row_count_; }
    const std::vector<UrlRow>& Rows() const { return rows_; }

protected:
    int EndState() const override { return 4; }
    int Step(char** cursor, std::size_t* remaining) override;
    int Finish() override;
    void ClearRows() override;

private:
    std::vector<std::string> lines_;
    std::vector<UrlRow> rows_;
};

// Mail (BreakBy 11). The numbers are kept in the order the engine writes them.
struct SmtpRow {
    std::string sender;    // at most 31 characters
    std::string receiver;  // at most 31 characters, empty for the summary rows
    std::uint32_t numbers[3] = {};
    std::uint16_t counts[2] = {};
    std::string subject;   // at most 254 characters

    std::uint32_t Time() const { return numbers[0]; }
    std::uint32_t Volume() const { return numbers[1]; }
    std::uint32_t Duration() const { return numbers[2]; }
    std::uint16_t CountA() const { return counts[0]; }
    std::uint16_t CountB() const { return counts[1]; }
};

class SmtpReportData : public ReportParser {
public:
    const char* ClassName() const override { return "SmtpReportData"; }
    std::uint32_t RowCount() const { return row_count_; }
    const std::vector<SmtpRow>& Rows() const { return rows_; }
    bool HasSubjects() const { return has_subjects_; }

protected:
    int EndState() const override { return 4; }
    int Step(char** cursor, std::size_t* remaining) override;
    void ClearRows() override;

private:
    std::vector<SmtpRow> rows_;
    bool has_subjects_ = false;
    std::uint32_t row_ = 0;
    std::uint32_t field_ = 0;
};

// A reply of time slices by site, which no report kind asks for.
struct PerfSlice {
    std::uint32_t index = 0;
    std::uint32_t number = 0;
};
struct PerfEntry {
    std::uint32_t numbers[4] = {};
};

class PerfReportData : public ReportParser {
public:
    const char* ClassName() const override { return "PerfReportData"; }
    const std::vector<PerfSlice>& Slices() const { return slices_; }
    // One entry per (slice, site).
    const std::vector<PerfEntry>& Entries() const { return entries_; }

protected:
    int EndState() const override { return 5; }
    int Step(char** cursor, std::size_t* remaining) override;
    void ClearRows() override;

private:
    std::vector<PerfSlice> slices_;
    std::vector<PerfEntry> entries_;
    std::uint32_t field_ = 0;
};

}  // namespace console
