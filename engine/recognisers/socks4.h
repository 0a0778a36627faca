#pragma once
// TrackSocks: the SOCKS 4 request of a TCP connection on service value 1080. The entry's name
// field serves as the request buffer until the 8 bytes of the request (and its user name up to
// the NUL) have come; a connect or bind then names the requested port and gives the proxy's end
// the requested address's node.

#include "engine/decode/frame_facts.h"

namespace engine {

void TrackSocks(FrameFacts& facts);

}  // namespace engine
