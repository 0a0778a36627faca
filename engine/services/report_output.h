#pragma once
// Where the alerts and scheduled reports put their texts, and the pieces every run writes.
//
// A report saved as a file and a report or alert that could not be mailed land in one directory,
// [VTLDATA] `ReportDirectory` of the settings file (absolute, or relative to the program
// directory; "Reports" by default), made when missing. The console names a schedule's file, and
// the engine, which runs privileged, writes it: so the name is taken inside that directory (a
// drive prefix such as "c:" and leading separators dropped, "c:\TopSite.txt" becoming TopSite.txt
// there), and a name that would leave the directory by ".." or through a link is refused. A saved
// copy is named after its title, with every character other than letters, digits, blank, "-", "_"
// and "." made "_", so no title can name a path.

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/fs/file.h"

namespace engine {

// [VTLDATA] ReportDirectory as a path: absolute, or under the program directory.
std::string ReportDirectoryPath();

// The report directory, made when missing, as its real path; empty when it cannot be had.
std::string MakeReportDirectory();

// The file that a requested name stands for inside `directory` (a real path): the requested
// name's backslashes as separators, an absolute path inside the directory taken as it is, else a
// drive prefix and leading separators dropped; empty when it names no file, holds a NUL, leaves
// the directory lexically or through a link, or names an existing entry that is a link or not a
// plain file.
std::string ReportFileInDirectory(const std::string& directory, std::string_view requested);

// "<title>.txt" with every character of the title other than ASCII letters, digits, blank, "-",
// "_" and "." replaced by "_".
std::string SavedCopyName(std::string_view title);

// Copies `file` into the report directory as SavedCopyName(title); the copy's path, or empty
// when it cannot be made.
std::string SaveCopyInReportDirectory(const std::string& file, std::string_view title);

// The first lines of an alert's or a report's text: the title right of 20 columns ("%20s%s" of a
// blank and the title), the creation time (string 44), then by the caller's choice the period,
// and an empty line. False when the file did not take them.
bool WriteRunTitle(platform::fs::File& file, std::string_view title, std::int64_t now);
bool WriteRunText(platform::fs::File& file, std::string_view text);

// Writes string `id` of the engine's table, its "%s" filled with the texts, to the engine log.
void LogRunLine(unsigned id, std::initializer_list<std::string_view> texts = {});
// String `id` with its "%s" filled.
std::string RunText(unsigned id, std::initializer_list<std::string_view> texts = {});

}  // namespace engine
