// The identity exports: thin C entry points over the engine's identity tables. Nothing thrown
// inside the engine leaves them.

#include "include/vtldata/identity_exports.h"

#include "engine/identity/identity_tables.h"

namespace {

template <typename Result, typename Call>
Result Guarded(Result failed, Call&& call) {
    try {
        return call();
    } catch (...) {
        return failed;
    }
}

}  // namespace

uint32_t QsnGetIDCategory(uint32_t id) {
    return Guarded<uint32_t>(0, [&] { return engine::Identities().GetIDCategory(id); });
}

int32_t QsnSetIDCategory(uint32_t id, uint32_t category) {
    return Guarded<int32_t>(0, [&] { return engine::Identities().SetIDCategory(id, category); });
}

int32_t QsnHasMachineName(uint32_t id) {
    return Guarded<int32_t>(0, [&] { return engine::Identities().HasMachineName(id) ? 1 : 0; });
}

int32_t QsnGetIDNames(uint32_t id, char* user, int32_t user_size, char* machine,
                      int32_t machine_size) {
    return Guarded<int32_t>(0, [&] {
        return engine::Identities().GetIDNames(id, user, user_size, machine, machine_size) ? 1
                                                                                           : 0;
    });
}

int32_t QsnSetMachineName(uint32_t id, const char* name) {
    return Guarded<int32_t>(0, [&] { return engine::Identities().SetMachineName(id, name); });
}

int32_t QsnIsNewsGroupID(uint32_t id) {
    return Guarded<int32_t>(0, [&] { return engine::Identities().IsNewsGroupID(id) ? 1 : 0; });
}

int32_t QsnGetLocalNodeList(uint32_t* buffer, int32_t size, int32_t skip, uint32_t time) {
    return Guarded<int32_t>(
        0, [&] { return engine::Identities().GetLocalNodeList(buffer, size, skip != 0, time); });
}

int32_t QsnGetIPAddress(uint32_t id, uint32_t* address) {
    return Guarded<int32_t>(0, [&] { return engine::Identities().GetIPAddress(id, address) ? 1 : 0; });
}

int32_t QsnIsSameMachine(uint32_t a, uint32_t b) {
    return Guarded<int32_t>(0, [&] { return engine::IsSameMachine(a, b) ? 1 : 0; });
}
