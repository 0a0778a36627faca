// The script of the NetWare double, shared by the test programs and both double libraries.

#include <cctype>

#include "tests/platform/netware/netware_double_internal.h"

namespace netware_double {
namespace {

std::mutex& Lock() {
    static std::mutex lock;
    return lock;
}

}  // namespace

State& TheState() {
    static State state;
    return state;
}

std::unique_lock<std::mutex> Enter(const char* function) {
    std::function<void(std::string_view)> hook;
    {
        std::lock_guard<std::mutex> hold(Lock());
        hook = TheState().hook;
    }
    if (hook) hook(function);
    std::unique_lock<std::mutex> hold(Lock());
    ++TheState().calls[function];
    return hold;
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

FileServer* ServerOf(uint32_t connection) {
    std::vector<FileServer>& servers = TheState().world.servers;
    if (connection == 0 || connection > servers.size()) return nullptr;
    return &servers[connection - 1];
}

void Script(World world) {
    std::lock_guard<std::mutex> hold(Lock());
    State& s = TheState();
    s.world = std::move(world);
    s.calls.clear();
    s.broadcasts.clear();
    s.hook = nullptr;
}

void Change(const std::function<void(World&)>& change) {
    std::lock_guard<std::mutex> hold(Lock());
    change(TheState().world);
}

std::vector<Broadcast> Broadcasts() {
    std::lock_guard<std::mutex> hold(Lock());
    return TheState().broadcasts;
}

int Calls(std::string_view function) {
    std::lock_guard<std::mutex> hold(Lock());
    auto it = TheState().calls.find(function);
    return it == TheState().calls.end() ? 0 : it->second;
}

int LiveContexts() {
    std::lock_guard<std::mutex> hold(Lock());
    return static_cast<int>(TheState().contexts.size());
}

int LiveBuffers() {
    std::lock_guard<std::mutex> hold(Lock());
    return static_cast<int>(TheState().buffers.size());
}

void OnCall(std::function<void(std::string_view)> hook) {
    std::lock_guard<std::mutex> hold(Lock());
    TheState().hook = std::move(hook);
}

}  // namespace netware_double
