#include "engine/netware/netware_libraries.h"

namespace engine {
namespace {

struct LoadedClient {
    LoadedClient() { client.Load(); }
    platform::netware::NetWareClient client;
};

}  // namespace

const platform::netware::NetWareClient& TheNetWareClient() {
    static LoadedClient loaded;
    return loaded.client;
}

}  // namespace engine
