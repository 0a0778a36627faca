#pragma once
// The alerts of vtldata.ini. [Alert] lists the alert ids as keys (values empty), in the order the
// engine takes them; [Alert<id>] holds an alert's keys, which the console edits:
//
//   Type       "%u", default 0        From "%u", default 0      When      "%u", default 0
//   Name       at most 30 characters  To   "%u", default 1439   Threshold "%lf", default 0
//   Enable     "%u", default 0        Freq "%u", default 1      Email     at most 62 characters
//
// The engine never adds or removes an alert: the ids listed in [Alert] are its alerts (the
// default settings file lists four).

#include <cstdint>

#include "include/console/alert_entry.h"

namespace engine {

// The number of keys in [Alert].
std::uint32_t CountAlerts();

// Fills the entry from [Alert<entry->Id>], each missing key at its default; false when Id is 0.
bool ReadAlert(console::AlertEntry* entry);

// The first alert listed in [Alert] for Id 0, else the one listed after entry->Id, read into the
// entry; false, and the entry unchanged, when there is none (Id last or not listed).
bool FindNextAlert(console::AlertEntry* entry);

// Writes [Alert<Id>] (not the list) and brings its due-table entry up to date. False, with the
// file unchanged, when Id is 0, when a text holds a character the settings file cannot keep (CR,
// LF, NUL), or when the file cannot be written.
bool WriteAlert(const console::AlertEntry& entry);

}  // namespace engine
