#pragma once
// The engine's protocol and monitoring options in the Setup key, as the Options dialog edits
// them: `IPX`, `AT`, `Email Subject` and `HttpOnly` (numbers) and `IncludeIntranet` (a decimal
// text). The engine reads them when it starts, so a change takes effect at its next start.

#include <cstdint>

namespace admin {

// The dialog's five members: three boxes, the radio group (0 "Monitor all traffic", 1 "Monitor
// Web traffic only", -1 none chosen) and the "Monitor local traffic" box (the value as read;
// nonzero checks it).
struct OptionValues {
    int32_t ipx = 1;
    int32_t appletalk = 1;
    int32_t email_subject = 0;
    int32_t web_only = 0;
    int32_t include_intranet = 1;

    bool operator==(const OptionValues&) const = default;
};

// The values of the Setup key, the default of each that cannot be read; when the key cannot be
// opened, the blank dialog: boxes clear and no radio button chosen.
OptionValues ReadOptionValues();

// Stores the five values after an OK that changed one: string 164 when the key cannot be opened
// for writing (nothing written); else each value written, a failed one logged with its line, and
// string 165 when all were written or 163. Answers the string shown.
uint32_t StoreOptionValues(const OptionValues& values);

}  // namespace admin
