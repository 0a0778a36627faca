#pragma once
// Which family of the other platform this machine plays: the NT family (service, driver) by
// default; a registry value of the machine root makes it the Windows 95 family, so that the
// engine, the console and the diagnostics program take their Windows 95 branches.

#include <cstdint>

namespace platform::runtime {

enum class MachineFamily { kNt, kWindows95 };

// HKLM "SOFTWARE\Orbisal\Vantrel\Machine", value "Windows95Family" (32-bit): nonzero means the
// Windows 95 family. Read at every call.
inline constexpr const char* kMachineKey = "SOFTWARE\\Orbisal\\Vantrel\\Machine";
inline constexpr const char* kWindows95FamilyValue = "Windows95Family";

MachineFamily CurrentMachineFamily();
bool IsWindows95Family();

// Writes the value (tests and set-up).
bool SetMachineFamily(MachineFamily family);

}  // namespace platform::runtime
