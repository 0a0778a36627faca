#pragma once
// The engine's settings file. The engine runs with the program directory as its current
// directory, so the name is relative to it; the administration program edits the same file.

namespace user_groups {

inline constexpr char kEngineSettingsFile[] = ".\\vtldata.ini";

}  // namespace user_groups
