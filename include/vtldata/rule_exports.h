#pragma once
// The engine library's blocking-rule exports: what the console request handlers read and change
// rules through, and the quarter-hour test of a day's schedule.

#include <stdint.h>

#include "include/vtldata/vtldata.h"

// A rule as the exports take and give it: the 136-byte RuleInfo, its block message and, for rule
// types 2 and 4, its text (site pattern or keyword). Bytes 18-21 of the record mean nothing for
// those two types: the text travels beside it.
struct QsnRule {
    uint8_t info[136];
    const char* message;  // null or empty: none
    const char* text;     // null or empty: none
};

// Number of rules, disabled ones included.
VTLDATA_EXPORT int32_t QsnGetRuleCount(void);
// 1 and the stored rule in *out (its texts stay valid until that rule is changed or deleted),
// or 0 for an index outside the table.
VTLDATA_EXPORT int32_t QsnGetRule(int32_t index, QsnRule* out);
// The new rule's index (disabled until its member list is set), or -1.
VTLDATA_EXPORT int32_t QsnAddRule(const QsnRule* rule);
// The rule's index after the change (a changed allow flag moves it), or -1.
VTLDATA_EXPORT int32_t QsnSetRule(int32_t index, const QsnRule* rule);
// 1, or 0 for a bad index.
VTLDATA_EXPORT int32_t QsnDeleteRule(int32_t index);
// The rule's member count (0 for a bad index); copies at most `capacity` members into `buffer`
// when one is given.
VTLDATA_EXPORT int32_t QsnGetRuleUserList(int32_t index, uint32_t* buffer, int32_t capacity);
// 1 when the member list was stored; it is in force (and the rule enabled) even when the
// settings file could not be written.
VTLDATA_EXPORT int32_t QsnSetRuleUserList(int32_t index, const uint32_t* list, int32_t count);
// Whether the quarter hour of hour:minute is set in a 12-byte day schedule; 0 for a missing
// bitmap and times outside the day.
VTLDATA_EXPORT int32_t QsnIsTimeBlocked(const uint8_t* bitmap, int32_t hour, int32_t minute);

// The same exports as a host binds them by name.
typedef int32_t (*QsnGetRuleCountFunction)(void);
typedef int32_t (*QsnGetRuleFunction)(int32_t, QsnRule*);
typedef int32_t (*QsnAddRuleFunction)(const QsnRule*);
typedef int32_t (*QsnSetRuleFunction)(int32_t, const QsnRule*);
typedef int32_t (*QsnDeleteRuleFunction)(int32_t);
typedef int32_t (*QsnGetRuleUserListFunction)(int32_t, uint32_t*, int32_t);
typedef int32_t (*QsnSetRuleUserListFunction)(int32_t, const uint32_t*, int32_t);
typedef int32_t (*QsnIsTimeBlockedFunction)(const uint8_t*, int32_t, int32_t);
