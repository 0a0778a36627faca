#include "drivers/win95/adapter_search.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/interfaces.h"
#include "platform/runtime/event.h"

namespace transport {

namespace rt = platform::runtime;
namespace net = platform::net;

struct RegistrySearch {
    std::thread worker;
    rt::Event found{rt::ResetMode::kAuto};
    rt::Event next{rt::ResetMode::kAuto};
    // Written by the worker before it signals `found`, read by the caller after: the events hand
    // the search back and forth.
    bool done = false;
    char instance[kInstanceSize] = {};
    char empty[1] = {};
    char bindings[kBindingsSize] = {};
    char address[kSettingSize] = {};
    char mask[kSettingSize] = {};
    char gateway[kSettingSize] = {};
};

namespace {

void CopyText(char (&to)[kSettingSize], const std::string& text) {
    std::snprintf(to, sizeof(to), "%s", text.c_str());
}

void ClearAdapter(RegistrySearch& search) {
    std::memset(search.instance, 0, sizeof(search.instance));
    std::memset(search.bindings, 0, sizeof(search.bindings));
    std::memset(search.address, 0, sizeof(search.address));
    std::memset(search.mask, 0, sizeof(search.mask));
    std::memset(search.gateway, 0, sizeof(search.gateway));
}

// Fills the search with one interface; false when it is no adapter to return.
bool CheckInterface(RegistrySearch& search, const net::Interface& iface) {
    if (iface.point_to_point) return false;   // the dial-up adapter
    if (iface.index > 9999) return false;     // no 4-digit instance
    std::snprintf(search.instance, sizeof(search.instance), "%04u", iface.index);
    if (!iface.addresses.empty()) {
        const net::Ipv4Address& first = iface.addresses.front();
        CopyText(search.address, net::FormatIpv4(first.address));
        CopyText(search.mask, net::FormatIpv4(first.mask));
        CopyText(search.gateway, iface.default_gateway != 0 ? net::FormatIpv4(iface.default_gateway) : "");
        std::snprintf(search.bindings, sizeof(search.bindings), "%s", kTcpBinding);
    }
    return true;
}

void Walk(RegistrySearch& search) {
    search.next.Wait(rt::kInfinite);
    std::vector<net::Interface> interfaces;
    if (net::MachineInterfaces(&interfaces) == 0) {
        for (const net::Interface& iface : interfaces) {
            if (!CheckInterface(search, iface)) continue;
            search.found.Set();
            search.next.Wait(rt::kInfinite);
        }
    }
    search.done = true;
    search.found.Set();
}

}  // namespace

RegistrySearch* OpenRegistrySearch() {
    auto* search = new (std::nothrow) RegistrySearch;
    if (search == nullptr) return nullptr;
    try {
        search->worker = std::thread([search] { Walk(*search); });
    } catch (...) {
        delete search;
        return nullptr;
    }
    return search;
}

int GetNextAdapter(RegistrySearch* search, char** instance, char** text, char** bindings) {
    if (search == nullptr || search->done) return 0;
    ClearAdapter(*search);
    search->next.Set();
    search->found.Wait(rt::kInfinite);
    if (search->done) return 0;
    if (instance != nullptr) *instance = search->instance;
    if (text != nullptr) *text = search->empty;
    if (bindings != nullptr) *bindings = search->bindings;
    return 1;
}

int GetIPConfiguration(RegistrySearch* search, char** address, char** mask, char** gateway) {
    if (search == nullptr || search->done) return 0;
    if (address != nullptr) *address = search->address;
    if (mask != nullptr) *mask = search->mask;
    if (gateway != nullptr) *gateway = search->gateway;
    return 1;
}

void CloseRegistrySearch(RegistrySearch* search) {
    if (search == nullptr) return;
    if (search->worker.joinable()) {
        while (GetNextAdapter(search, nullptr, nullptr, nullptr) != 0) {
        }
        search->worker.join();
    }
    delete search;
}

}  // namespace transport
