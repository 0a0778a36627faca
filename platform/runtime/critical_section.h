#pragma once
// Critical sections: a plain one, which its owner must not enter again, and a re-entrant one for
// code that calls back into itself under the lock. Both work with std::lock_guard and
// std::unique_lock.

#include <mutex>

namespace platform::runtime {

using CriticalSection = std::mutex;
using RecursiveCriticalSection = std::recursive_mutex;

}  // namespace platform::runtime
