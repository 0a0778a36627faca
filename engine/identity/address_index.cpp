#include "engine/identity/address_index.h"

namespace engine {

EndpointID AddressIndex::Get(uint32_t address) const {
    std::lock_guard guard(lock_);
    auto it = index_.find(address);
    return it == index_.end() ? kNoNode : it->second;
}

void AddressIndex::Set(uint32_t address, EndpointID id) {
    std::lock_guard guard(lock_);
    index_[address] = id;
}

void AddressIndex::ClearKind(bool remote) {
    std::lock_guard guard(lock_);
    std::erase_if(index_, [remote](const auto& entry) { return IsRemoteID(entry.second) == remote; });
}

}  // namespace engine
