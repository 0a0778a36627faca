#pragma once
// The group import: fills the user groups of the settings file from a text file of lines
// "group, machine name, address". The first line that counts is a header naming the three
// columns (any order, other columns ignored); each further line adds a machine (by name, or by
// address alone) or an address range ("a.b.c.d-e.f.g.h") to a group, creating the group when it
// is missing and the machine in the monitor's database when it is unknown. A machine another
// group holds is not moved; such lines, and the other faults of single lines, go to the
// program's log as "<message>: on line <n>: <line>", and the import goes on.
//
// The reading, the header and the range walk are plain functions here so that the tests and the
// fuzz target reach them without a database.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "admin/address_text.h"

namespace admin {

// The file filter the command's open dialog offers.
inline constexpr char kGroupImportFilter[] = "Group Definition (*.txt)|*.txt||";

// Most characters of one piece of the file, counted as one line.
inline constexpr size_t kImportPieceChars = 255;
// Most characters of a field, of a group name in the group list, of a machine's name.
inline constexpr size_t kImportFieldChars = 127;
inline constexpr size_t kImportMachineNameChars = 39;

// The lines of the file's text: pieces of at most 255 characters, each ending after a line feed
// or at the piece's limit, and each cut at its line feed. A carriage return just before a line
// feed is dropped before the pieces are counted, so a file written with CR LF reads as the same
// file written with LF; a NUL ends the text of its line. The numbers of the lines are their
// positions from 1.
std::vector<std::string> ImportLines(std::string_view text);

// Whether a line is passed over: a comment (first character '#') or a line shorter than 2.
bool SkippedImportLine(std::string_view line);

// The fields of a line: blanks and double quotes before a field are skipped; a field runs to the
// next double quote, comma, semicolon or tab (so it may be empty when a blank or double quote
// stood between two separators); after it, blanks, double quotes and then every separator are
// skipped. Adjacent separators thus count as one.
std::vector<std::string> SplitImportFields(std::string_view line);

// The three columns of the header, by index into the fields.
struct ImportColumns {
    int group = -1;
    int machine = -1;
    int address = -1;
};

// Reads a header: a non-empty field that begins "Group" (compared without regard to case over the
// field's own length) names the group column; otherwise one that begins "PC Name" the machine
// column; otherwise one that begins "IP" the address column. None unless all three are named.
std::optional<ImportColumns> ReadImportHeader(const std::vector<std::string>& fields);

// One data line read by the columns: each field cut to 127 characters, empty when the line has
// no such column.
struct ImportRow {
    std::string group;
    std::string machine;
    std::string address;
};
ImportRow ReadImportRow(const std::vector<std::string>& fields, const ImportColumns& columns);

// One address of the file: false for a text that is no dotted address and for 0.0.0.0, which
// stands for "no address" in groups and machine entries alike.
bool ReadImportAddress(std::string_view text, IpAddress* address);

// An address range of the file: both addresses readable, in address order. None when the text
// holds no dash or an address of it cannot be read; two equal addresses are a one-address range.
struct ImportRange {
    IpAddress first{};
    IpAddress last{};
};
std::optional<ImportRange> ReadImportRange(std::string_view text);

// The stored form of an address (first octet in the lowest byte), as group pairs and machine
// entries hold it.
uint32_t StoredImportAddress(const IpAddress& address);

// Adds `range` to the pairs (low, high, stored addresses) of an address-range group. A range
// inside a pair adds nothing; one that overlaps a pair at one end is cut to the part outside it
// and the walk goes on; one that covers a pair on both sides takes that pair's place; a pair the
// range does not touch is passed over. What is left is appended. True when the pairs changed.
bool AddImportRange(std::vector<uint32_t>& pairs, ImportRange range);

// How an import ended.
enum class GroupImportEnd {
    kNoDatabase,    // the database version names no database the import can change
    kCannotOpen,    // the database could not be opened: nothing changed
    kWrongFormat,   // the header lacks a column: no line after it was read
    kDone,
};

struct GroupImportOutcome {
    GroupImportEnd end = GroupImportEnd::kDone;
    bool errors_logged = false;
};

// The whole import of `file` into the settings file and the database of `program_directory`
// (the current directory), the database chosen by the registry's database version. Shows its
// messages (cannot open, wrong format, the closing message) as message boxes; the faults of
// single lines go to the program's log.
GroupImportOutcome ImportUserGroups(const std::string& file, const std::string& program_directory);

}  // namespace admin
