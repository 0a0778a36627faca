#pragma once
// The help contexts the program asks for. A context of the framework's command range (the bit of
// value 0x10000, a menu item's help) is replaced by the main window's own context, and every
// context is moved into the program's range of the help file (the bit of value 0x100000).

#include <cstdint>

namespace admin {

inline constexpr uint32_t HELP_CONTEXT = 0x0001;
inline constexpr uint32_t HELP_CONTENTS = 0x0003;
inline constexpr uint32_t HELP_FINDER = 0x000B;

// The context of a resource: the main window's (template 128) is 0x20080.
inline constexpr uint32_t kHelpResourceBase = 0x20000;
inline constexpr uint32_t kHelpCommandBase = 0x10000;
inline constexpr uint32_t kMainWindowHelpContext = kHelpResourceBase + 128;

// The data a help request passes on: HELP_CONTEXT requests are mapped as said above; other
// commands pass their data unchanged.
uint32_t HelpRequestData(uint32_t data, uint32_t command);

}  // namespace admin
