#pragma once
// Reading the console's report replies as the console does: the data of each reply frame, its
// header checked on the way, and the totals report's tokens (the node list, the series list, the
// row count and the rows).

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace reports_test {

using ReplyBytes = std::vector<std::uint8_t>;

// The data of each frame of a reply, checking the headers on the way: "Orbisal" NUL "VR" 4 0,
// Sequence counting up from `first`, Kind 9.
inline std::vector<std::string> FramesOf(const ReplyBytes& reply, std::uint16_t first) {
    std::vector<std::string> frames;
    size_t at = 0;
    std::uint16_t sequence = first;
    while (at + 18 <= reply.size()) {
        const ReplyBytes header(reply.begin() + static_cast<std::ptrdiff_t>(at),
                           reply.begin() + static_cast<std::ptrdiff_t>(at + 12));
        EXPECT_EQ(header, (ReplyBytes{'O', 'r', 'b', 'i', 's', 'a', 'l', 0, 'V', 'R', 4, 0}));
        EXPECT_EQ((reply[at + 12] << 8) | reply[at + 13], sequence++);
        EXPECT_EQ((reply[at + 14] << 8) | reply[at + 15], 9);
        const size_t length = static_cast<size_t>((reply[at + 16] << 8) | reply[at + 17]);
        EXPECT_LE(length, 2030u);
        if (at + 18 + length > reply.size()) break;
        frames.emplace_back(reinterpret_cast<const char*>(reply.data()) + at + 18, length);
        at += 18 + length;
    }
    EXPECT_EQ(at, reply.size()) << "the reply ends with a whole frame";
    return frames;
}

// A small reader of the totals report (TTReportData) written from the console's grammar: the
// echo up to its NUL, the sites read from the frames' raw text, then tokens ended by one of
// "=,;:>\n": "TrafficTypes", the class count and the class keys, "Rows", the row count, and per
// row the source and destination site indexes, time, volume, cost and baseline when the
// options ask for them, and one volume per class.
struct TotalsReader {
    struct Row {
        std::uint32_t source = 0;
        std::uint32_t destination = 0;
        uint32_t time = 0;
        uint64_t volume = 0;
        double cost = 0;
        uint64_t baseline = 0;
        std::vector<uint64_t> classes;
    };

    explicit TotalsReader(uint32_t options) : options_(options) {}

    // Reads the frames of a reply (the last one the empty frame); false on a grammar error.
    bool Read(const std::vector<std::string>& frames) {
        for (const std::string& frame : frames) {
            if (frame.empty()) break;
            if (!ReadFrame(frame)) return false;
        }
        return state == kEnd;
    }

    enum State { kEcho, kSites, kClasses, kRows, kRowData, kEnd };
    State state = kEcho;
    std::vector<std::uint32_t> sites;
    uint32_t site_count = 0;
    std::vector<uint32_t> class_keys;
    uint32_t class_count = 0;
    uint32_t row_count = 0;
    std::vector<Row> rows;

  private:
    bool ReadFrame(const std::string& frame) {
        size_t at = 0;
        if (state == kEcho) {
            const size_t nul = frame.find('\0');
            if (nul == std::string::npos || nul + 1 != frame.size()) return false;
            state = kSites;
            return true;
        }
        if (state == kSites) {
            if (frame.compare(0, 6, "Sites=") == 0) {
                const size_t end = frame.find_first_of(";\n");
                site_count = static_cast<uint32_t>(std::stoul(frame.substr(6, end - 6), nullptr, 16));
                at = end + 1;
            }
            while (at < frame.size() && sites.size() < site_count) {
                const size_t nul = frame.find('\0', at);
                if (nul == std::string::npos) return false;
                const size_t id_end = frame.find(',', nul);
                sites.push_back(static_cast<std::uint32_t>(
                    std::stoul(frame.substr(nul + 1, id_end - nul - 1), nullptr, 16)));
                at = frame.find_first_of(";\n", id_end);
                if (at == std::string::npos) return false;
                ++at;
            }
            if (at != frame.size()) return false;  // the sites end their frame
            if (sites.size() == site_count) state = kClasses;
            return true;
        }
        std::vector<std::string> tokens;
        std::string token;
        for (const char c : frame) {
            if (std::strchr("=,;:>\n", c) != nullptr) {
                tokens.push_back(token);
                token.clear();
            } else {
                token += c;
            }
        }
        if (!token.empty()) return false;  // a token split across frames
        for (const std::string& t : tokens) {
            if (!Token(t)) return false;
        }
        return true;
    }

    bool Token(const std::string& t) {
        const auto number = [&] { return std::stoull(t, nullptr, 16); };
        switch (state) {
            case kClasses:
                if (!expect_count_) {
                    if (t != "TrafficTypes") return false;
                    expect_count_ = true;
                    return true;
                }
                if (!have_count_) {
                    class_count = static_cast<uint32_t>(number());
                    have_count_ = true;
                } else {
                    class_keys.push_back(static_cast<uint32_t>(number()));
                }
                if (class_keys.size() == class_count) {
                    state = kRows;
                    expect_count_ = have_count_ = false;
                }
                return true;
            case kRows:
                if (!expect_count_) {
                    if (t != "Rows") return false;
                    expect_count_ = true;
                    return true;
                }
                row_count = static_cast<uint32_t>(number());
                state = row_count == 0 ? kEnd : kRowData;
                return true;
            case kRowData:
                return RowToken(t);
            default:
                return false;  // data after the end
        }
    }

    std::uint32_t Site(uint64_t index) const {
        return index < sites.size() ? sites[static_cast<size_t>(index)] : 0;
    }

    bool RowToken(const std::string& t) {
        if (field_ == 0) rows.emplace_back();
        Row& row = rows.back();
        const bool cost = (options_ & 0x400000) != 0;
        const bool baseline = (options_ & 0x200000) != 0;
        const uint32_t fixed = 4 + (cost ? 1 : 0) + (baseline ? 1 : 0);
        const uint32_t f = field_++;
        if (f == 0) row.source = Site(std::stoull(t, nullptr, 16));
        if (f == 1) row.destination = Site(std::stoull(t, nullptr, 16));
        if (f == 2) row.time = static_cast<uint32_t>(std::stoul(t, nullptr, 16));
        if (f == 3) row.volume = std::stoull(t, nullptr, 16);
        if (f == 4 && cost) row.cost = std::stod(t);
        if (f == (cost ? 5u : 4u) && baseline) row.baseline = std::stoull(t, nullptr, 16);
        if (f >= fixed) row.classes.push_back(std::stoull(t, nullptr, 16));
        if (field_ == fixed + class_count) {
            field_ = 0;
            if (rows.size() == row_count) state = kEnd;
        }
        return true;
    }

    uint32_t options_;
    bool expect_count_ = false;
    bool have_count_ = false;
    uint32_t field_ = 0;
};

}  // namespace reports_test
