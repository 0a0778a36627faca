#pragma once
// The lock of one table. Every table of this folder has its own; none of their operations holds
// two of them at once. Where a caller holds several, the order is: a connection table's, then
// the URL connection table's, then the stream table's (the decoder holds the frame's connection
// table lock while the sessions and the recognisers take the other two; evicting a URL
// connection marks its stream entry inactive under the URL connection table's lock). Order
// towards the engine's other locks: an identity table's lock and the rules lock come before a
// table lock; the statistics lock and the list of connection tables' lock come before a
// connection table's lock; the access log's lock comes after the URL connection table's.

#include <mutex>

#include "platform/runtime/critical_section.h"

namespace engine {

using TableLock = platform::runtime::CriticalSection;
using TableGuard = std::lock_guard<TableLock>;

}  // namespace engine
