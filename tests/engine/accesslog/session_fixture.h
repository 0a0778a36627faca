#pragma once
// The decoder with the real recognisers and access-log sessions on the engine's URL connection
// and stream tables, fake identities (a node's ID from its address, a site's from the order its
// name was first asked for) and an access log that keeps the rows it is handed, honouring the
// written mark as the real one does.

#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/accesslog/session_calls.h"
#include "include/records/access_log_record.h"
#include "tests/engine/decode/decoder_fixture.h"

namespace test_sessions {

using test_frames::Bytes;
using test_frames::Mac;

inline constexpr uint16_t kClientPort = 40000;

// The fake identities: a local address (192.168.1.0/24) is user 1 on the machine of its last
// byte; any other address is the remote site of its last byte.
uint32_t NodeId(uint32_t address);

class SessionTest : public test_frames::DecoderTest {
  protected:
    explicit SessionTest(int32_t sessions = 16);
    ~SessionTest() override;

    // A TCP segment between the local host (the client, `client_port`) and the remote site on
    // `port`, with the frame's length on the wire.
    uint16_t ToServer(uint16_t port, uint8_t flags, std::string_view payload, uint32_t seq,
                      uint16_t client_port = kClientPort);
    uint16_t ToClient(uint16_t port, uint8_t flags, std::string_view payload, uint32_t seq,
                      uint16_t client_port = kClientPort);
    uint16_t UdpToServer(uint16_t port, std::string_view payload,
                         uint16_t client_port = kClientPort);

    // The site ID the fake GetSiteID gave a name (0 when it was never asked).
    uint32_t SiteId(const std::string& name) const;
    std::vector<engine::AccessLogRecord> Rows();

    std::set<uint32_t> excluded_;

  private:
    uint16_t Play(const Bytes& frame);

    engine::SessionCalls saved_;
    mutable std::mutex lock_;
    std::vector<engine::AccessLogRecord> rows_;
    std::vector<std::string> sites_;
};

}  // namespace test_sessions
