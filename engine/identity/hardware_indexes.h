#pragma once
// The machine table's indexes by hardware: MAC address -> machine, and IPX network -> machine
// (the internal network of a NetWare server). Both are guarded by the machine table's lock.
// A zero MAC address or network is never entered.

#include <array>
#include <cstdint>
#include <cstring>
#include <unordered_map>

#include "engine/identity/endpoint_id.h"

namespace engine {

using MacAddress = std::array<uint8_t, 6>;

inline MacAddress ToMac(const uint8_t* bytes) {
    MacAddress mac{};
    if (bytes != nullptr) std::memcpy(mac.data(), bytes, mac.size());
    return mac;
}

inline bool IsZeroMac(const MacAddress& mac) { return mac == MacAddress{}; }
inline bool IsZeroMac(const uint8_t* bytes) { return bytes == nullptr || IsZeroMac(ToMac(bytes)); }

class MacIndex {
  public:
    EndpointID Get(const MacAddress& mac) const {
        auto it = index_.find(Key(mac));
        return it == index_.end() ? kNoNode : it->second;
    }
    void Set(const MacAddress& mac, EndpointID id) {
        if (!IsZeroMac(mac)) index_[Key(mac)] = id;
    }
    void Clear() { index_.clear(); }

  private:
    static uint64_t Key(const MacAddress& mac) {
        uint64_t key = 0;
        for (uint8_t b : mac) key = key << 8 | b;
        return key;
    }

    std::unordered_map<uint64_t, EndpointID> index_;
};

class IpxIndex {
  public:
    EndpointID Get(uint32_t network) const {
        auto it = index_.find(network);
        return it == index_.end() ? kNoNode : it->second;
    }
    void Set(uint32_t network, EndpointID id) {
        if (network != 0) index_[network] = id;
    }
    void Clear() { index_.clear(); }

  private:
    std::unordered_map<uint32_t, EndpointID> index_;
};

}  // namespace engine
