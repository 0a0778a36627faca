#pragma once
// AddressIndex: IPv4 address -> EndpointID, shared by the remote-site and machine tables (the
// latest writer wins). Both tables write it under their own locks, so it has a lock of its own,
// always taken after a table lock and held only for one access.

#include <cstdint>
#include <mutex>
#include <unordered_map>

#include "engine/identity/endpoint_id.h"

namespace engine {

class AddressIndex {
  public:
    // The ID stored for the address, or 0.
    EndpointID Get(uint32_t address) const;
    void Set(uint32_t address, EndpointID id);
    // Forgets the entries of remote sites, or those of machines.
    void ClearKind(bool remote);

  private:
    mutable std::mutex lock_;
    std::unordered_map<uint32_t, EndpointID> index_;
};

}  // namespace engine
