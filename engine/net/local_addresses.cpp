#include "engine/net/local_addresses.h"

#include <atomic>
#include <mutex>
#include <shared_mutex>

namespace engine {
namespace {

struct State {
    std::atomic<uint32_t> local_address{0};
    std::atomic<uint32_t> default_gateway{0};
    std::atomic<uint32_t> transport_network{0};
    std::atomic<uint32_t> transport_mask{0};
    std::shared_mutex list_lock;  // the analysis threads test while shutdown frees the list
    std::vector<uint32_t> list;
};

State& TheState() {
    static State state;
    return state;
}

}  // namespace

uint32_t LocalAddress() { return TheState().local_address.load(std::memory_order_relaxed); }

void SetLocalAddress(uint32_t address) {
    TheState().local_address.store(address, std::memory_order_relaxed);
}

void SetLocalAddressList(std::vector<uint32_t> addresses) {
    std::unique_lock<std::shared_mutex> hold(TheState().list_lock);
    TheState().list.swap(addresses);
}

std::vector<uint32_t> LocalAddressList() {
    std::shared_lock<std::shared_mutex> hold(TheState().list_lock);
    return TheState().list;
}

void FreeLocalAddressList() { SetLocalAddressList({}); }

bool IsOwnAddress(uint32_t address) {
    std::shared_lock<std::shared_mutex> hold(TheState().list_lock);
    for (uint32_t a : TheState().list) {
        if (a == address) return true;
    }
    return false;
}

uint32_t DefaultGateway() { return TheState().default_gateway.load(std::memory_order_relaxed); }

void SetDefaultGateway(uint32_t address) {
    TheState().default_gateway.store(address, std::memory_order_relaxed);
}

TransportNetwork ReportedTransportNetwork() {
    return TransportNetwork{TheState().transport_network.load(std::memory_order_relaxed),
                            TheState().transport_mask.load(std::memory_order_relaxed)};
}

void SetReportedTransportNetwork(TransportNetwork network) {
    TheState().transport_network.store(network.network, std::memory_order_relaxed);
    TheState().transport_mask.store(network.mask, std::memory_order_relaxed);
}

void ResetLocalAddresses() {
    SetLocalAddress(0);
    SetDefaultGateway(0);
    SetReportedTransportNetwork({});
    FreeLocalAddressList();
}

}  // namespace engine
