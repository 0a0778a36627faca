#pragma once
// The transport's use count across processes. Each process's share is its `OrbInitEx` calls,
// failed ones included, less its `OrbDeinit` calls; while it is not 0 the process holds a shared
// lock on run/VtlTrnsp.lock of the machine root. A new init is refused while any share is held,
// this process's or another's; the check and the raise happen under an exclusive lock of the same
// file, so two processes never both find the count 0.
//
// A share ends with its process (the system drops its locks), or when the process unloads the
// library.

#include <cstdint>

namespace transport {

inline constexpr const char* kUseCountFileName = "VtlTrnsp.lock";

// Raises this process's share; true when no share was held anywhere before.
bool RaiseUseCount();
// Lowers this process's share (never below 0).
void LowerUseCount();
// Ends this process's share, whatever its size.
void EndUseCount();
// This process's share.
std::uint32_t ProcessShare();

}  // namespace transport
