#include <arpa/inet.h>

#include <mutex>

#include "platform/net/interfaces.h"
#include "platform/net/system_interfaces.h"

namespace platform::net {
namespace {

std::mutex& ListerLock() {
    static std::mutex lock;
    return lock;
}

InterfaceLister& CurrentLister() {
    static InterfaceLister lister;
    return lister;
}

}  // namespace

void SetInterfaceLister(InterfaceLister lister) {
    std::lock_guard<std::mutex> hold(ListerLock());
    CurrentLister() = std::move(lister);
}

int ListAllInterfaces(std::vector<Interface>* out) {
    InterfaceLister lister;
    {
        std::lock_guard<std::mutex> hold(ListerLock());
        lister = CurrentLister();
    }
    if (lister) return lister(out);
    return detail::ReadSystemInterfaces(out);
}

int MachineInterfaces(std::vector<Interface>* out) {
    std::vector<Interface> all;
    const int error = ListAllInterfaces(&all);
    out->clear();
    if (error != 0) return error;
    for (Interface& i : all) {
        if (i.up && !i.loopback) out->push_back(std::move(i));
    }
    return 0;
}

std::string FormatIpv4(uint32_t address) {
    char text[INET_ADDRSTRLEN] = {};
    in_addr a{};
    a.s_addr = address;
    inet_ntop(AF_INET, &a, text, sizeof(text));
    return text;
}

bool ParseIpv4(const std::string& text, uint32_t* address) {
    in_addr a{};
    if (inet_pton(AF_INET, text.c_str(), &a) != 1) return false;
    *address = a.s_addr;
    return true;
}

ScopedInterfaceList::ScopedInterfaceList(std::vector<Interface> interfaces) {
    SetInterfaceLister([list = std::move(interfaces)](std::vector<Interface>* out) {
        *out = list;
        return 0;
    });
}

ScopedInterfaceList::~ScopedInterfaceList() { SetInterfaceLister({}); }

}  // namespace platform::net
