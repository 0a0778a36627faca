// The AppleTalk name lookup, written as a raw frame through the capture channel; the reply is
// captured and read by ParseNbpReply.

#include <cstring>
#include <iterator>

#include "engine/core/engine_settings.h"
#include "engine/names/capture_side_seam.h"
#include "engine/names/name_queries.h"

namespace engine {
namespace {

// SNAP for AppleTalk, the DDP long header, and NBP: a lookup of "=:=@*" from the engine's
// made-up node 0xFF59.0x2B socket 0xFE.
constexpr uint8_t kLookupBody[40] = {
    0xAA, 0xAA, 0x03, 0x08, 0x00, 0x07, 0x80, 0x9B,  // SNAP
    0x00, 0x26, 0x00, 0x00,                          // hop count 0, length 38; checksum 0
    0x00, 0x00, 0xFF, 0x59,                          // destination and source network
    0xFF, 0x2B, 0x02, 0xFE, 0x02,                    // nodes, sockets, type NBP
    0x21, 0x0D,                                      // lookup with one tuple, NBP ID 13
    0xFF, 0x59, 0x2B, 0xFE, 0x00,                    // tuple: network, node, socket, enumerator
    0x01, 0x3D, 0x01, 0x3D, 0x01, 0x2A,              // "=", "=", "*"
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
};

}  // namespace

std::vector<uint8_t> NbpLookupFrame(int medium, const uint8_t* destination,
                                    const std::array<uint8_t, 6>& own) {
    std::vector<uint8_t> f;
    if (medium == kMediumFddi) return f;
    f.reserve(kNbpLookupSize);
    if (medium == kMediumTokenRing) {
        f.push_back(0x10);  // access control
        f.push_back(0x40);  // frame control: LLC
        f.insert(f.end(), destination, destination + 6);
        f.insert(f.end(), own.begin(), own.end());
    } else {
        f.insert(f.end(), destination, destination + 6);
        f.insert(f.end(), own.begin(), own.end());
        f.push_back(0x00);
        f.push_back(46);  // 802.3 length
    }
    f.insert(f.end(), std::begin(kLookupBody), std::end(kLookupBody));
    return f;
}

bool SendNbpLookup(const uint8_t* mac) {
    CaptureSideCalls& capture = CaptureSideSeam();
    if (!capture.CaptureRunning()) return false;
    const std::vector<uint8_t> frame = NbpLookupFrame(capture.Medium(), mac, capture.OwnHardwareAddress());
    if (frame.empty()) return false;
    return capture.WriteFrame(frame);
}

}  // namespace engine
