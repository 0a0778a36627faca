#pragma once
// The tables of the request dialogs: 191 (a request under way, "Contacting Server...") and 199
// (the login, the same caption, with the status line and the "Server" button).

#include "platform/ui/wx/dialog_template.h"

namespace console {

inline constexpr int kRequestDialogId = 191;
inline constexpr int kConnectDialogId = 199;

// Controls of dialog 199.
inline constexpr int kServerButtonId = 3;
inline constexpr int kContactTextId = 1251;
inline constexpr int kStatusTextId = 1258;

// The table of dialog `id` (191 or 199); an empty table for any other.
platform::ui::DialogTemplate RequestDialogTable(int id);

}  // namespace console
