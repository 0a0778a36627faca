#pragma once
// The subnets that head the capture file: those of the registry value `Subnets`, else the
// adapter's own. With them the file's playback tells the local machines from the remote sites as
// the monitor on the captured LAN would.

#include <optional>
#include <vector>

#include "diag/diag_report.h"
#include "include/vtldata/vtldata.h"

namespace diag {

// The capture file's header holds at most this many subnets.
inline constexpr std::size_t kMaxSubnets = 200;

// The entries of `Subnets` under the Setup key that read as "%u:%lx:%lx" (at most 199, others
// skipped). Without any: on the NT family the first address and mask of the machine's first
// interface that holds `AdapterIP` (of the first interface with an address when `AdapterIP` is
// empty), or "Adapter not found" in the report and none; on the Windows 95 family `fallback`, the
// network of the adapter the transport library opened.
std::vector<Subnet> LoadSubnets(DiagReport& report, const std::optional<Subnet>& fallback);

}  // namespace diag
