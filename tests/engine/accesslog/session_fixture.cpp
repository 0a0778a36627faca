#include "tests/engine/accesslog/session_fixture.h"

#include "engine/accesslog/url_sessions.h"
#include "engine/core/connection_tables_seam.h"
#include "engine/core/engine_settings.h"

namespace test_sessions {

using namespace test_frames;

uint32_t NodeId(uint32_t address) {
    const uint32_t last = address >> 24;  // the memory form's last byte
    if ((address & 0x00FFFFFF) == (Ip(192, 168, 1, 0) & 0x00FFFFFF)) return (1u << 16) | last;
    return 0x80000000u | last;
}

SessionTest::SessionTest(int32_t sessions) : saved_(engine::SessionSeam()) {
    engine::EngineTables& tables = engine::Tables();
    tables.url_connections().Init(0);
    tables.streams().Init(0);
    EXPECT_TRUE(tables.url_connections().Init(sessions));
    EXPECT_TRUE(tables.streams().Init(16));
    engine::EngineSessions();  // its eviction hook
    context_.streams = &tables.streams();

    engine::SessionCalls& calls = engine::SessionSeam();
    calls.GetNodeID = [](uint32_t address, const uint8_t*) { return NodeId(address); };
    calls.GetSiteID = [this](std::string_view name, engine::PreloadCache*) {
        std::lock_guard<std::mutex> hold(lock_);
        for (size_t i = 0; i < sites_.size(); ++i) {
            if (sites_[i] == name) return 0x80000000u | static_cast<uint32_t>(1000 + i);
        }
        sites_.emplace_back(name);
        return 0x80000000u | static_cast<uint32_t>(1000 + sites_.size() - 1);
    };
    calls.IsExcludedAddress = [this](uint32_t address) { return excluded_.count(address) != 0; };
    calls.AddRecord = [this](const engine::AccessLogRecord& record, uint64_t& mark) {
        std::lock_guard<std::mutex> hold(lock_);
        if (mark != 0) return false;
        mark = 1;
        rows_.push_back(record);
        return true;
    };
}

SessionTest::~SessionTest() {
    engine::SessionSeam() = saved_;
    engine::Tables().url_connections().Init(0);
    engine::Tables().streams().Init(0);
    engine::ResetSettings();
}

uint16_t SessionTest::Play(const Bytes& frame) {
    Decode(frame);
    return static_cast<uint16_t>(frame.size());
}

uint16_t SessionTest::ToServer(uint16_t port, uint8_t flags, std::string_view payload, uint32_t seq,
                               uint16_t client_port) {
    return Play(
        EthernetII(kRouterMac, kHostMac, kTypeIp,
                   Ipv4(kHost, kSite, 6, Tcp(client_port, port, flags, Text(payload), seq))));
}

uint16_t SessionTest::ToClient(uint16_t port, uint8_t flags, std::string_view payload, uint32_t seq,
                               uint16_t client_port) {
    return Play(
        EthernetII(kHostMac, kRouterMac, kTypeIp,
                   Ipv4(kSite, kHost, 6, Tcp(port, client_port, flags, Text(payload), seq))));
}

uint16_t SessionTest::UdpToServer(uint16_t port, std::string_view payload, uint16_t client_port) {
    return Play(UdpFrame(kRouterMac, kHostMac, kHost, kSite, client_port, port, Text(payload)));
}

uint32_t SessionTest::SiteId(const std::string& name) const {
    std::lock_guard<std::mutex> hold(lock_);
    for (size_t i = 0; i < sites_.size(); ++i) {
        if (sites_[i] == name) return 0x80000000u | static_cast<uint32_t>(1000 + i);
    }
    return 0;
}

std::vector<engine::AccessLogRecord> SessionTest::Rows() {
    std::lock_guard<std::mutex> hold(lock_);
    return rows_;
}

}  // namespace test_sessions
