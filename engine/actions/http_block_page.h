#pragma once
// The answer to a blocked web request: the block page to the client, as the server's last
// segment closed by FIN, then a reset to the server in the client's name.

#include <cstdint>
#include <span>

#include "engine/tables/connection_entry.h"

namespace engine {

// `request` runs from the IP header of the request captured from the client to the end of the
// captured bytes; `swapped` tells that the client is the entry's second end. With A the request's
// acknowledgment number and S its sequence number plus its payload, the page goes to the client
// with sequence A and acknowledgment S, the reset to the server with sequence S and
// acknowledgment A. The page names the rule's message, or the site (the end that did not send the
// request). Result: whether the page was written in the low byte, the reset's result above it.
int SendHttpBlockPage(const ConnectionEntry& entry, bool swapped, std::span<const std::uint8_t> request);

}  // namespace engine
