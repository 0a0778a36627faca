#pragma once
// The lock of one table. Every table of this folder has its own; none of their operations holds
// two of them at once, except that evicting a URL connection marks its stream entry inactive
// under the stream table's lock while the URL connection table's lock is held (never the other
// way round). Order towards the engine's other locks: an identity table's lock and the rules
// lock come before a table lock; the statistics lock and the list of connection tables' lock
// come before a connection table's lock.

#include <mutex>

#include "platform/runtime/critical_section.h"

namespace engine {

using TableLock = platform::runtime::CriticalSection;
using TableGuard = std::lock_guard<TableLock>;

}  // namespace engine
