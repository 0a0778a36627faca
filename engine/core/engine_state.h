#pragma once
// The engine-wide state of the start and the stop: the stop event every loop waits on, the
// start-up gate that QsnSetSubnets opens, and the resolving loop that the analysis threads post
// their minute messages to.

#include <cstdint>

#include "platform/runtime/event.h"
#include "platform/runtime/message_queue.h"

namespace engine {

// Manual-reset; set by QsnVtlDataCleanup, by reports of type NotifyFatal and NotifyError, and by a
// failed start. It lives as long as the library, so a thread that outlives a stop may still test it.
platform::runtime::Event& StopEvent();

// Records that subnets have been set and opens the start-up gate: packet processing begins.
void OpenStartupGate();
bool SubnetsSet();

// The message the analysis threads post to the resolving loop at each new minute.
constexpr uint32_t kMinuteMessage = platform::runtime::kUserMessage + 2;

// Posts a message to the resolving loop; false while that loop is not running.
bool PostToResolvingLoop(uint32_t message_id);

}  // namespace engine
