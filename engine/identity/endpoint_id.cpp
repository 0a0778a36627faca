#include "engine/identity/endpoint_id.h"

namespace engine {

void MakeID(EndpointID& id, uint32_t value, IdPart part) {
    switch (part) {
        case IdPart::kRemote:
            id = value | kRemoteBit;
            break;
        case IdPart::kMachine:
            id = ((id & 0x7FFF0000) | value) & ~kRemoteBit;
            break;
        case IdPart::kUser:
            id = ((id & 0xFFFF) | (value << 16)) & ~kRemoteBit;
            break;
    }
}

EndpointID RemoteID(uint32_t number) {
    EndpointID id = 0;
    MakeID(id, number, IdPart::kRemote);
    return id;
}

EndpointID MachineID(uint32_t machine, uint32_t user) {
    EndpointID id = 0;
    MakeID(id, machine, IdPart::kMachine);
    if (user <= kMaxUserNumber) MakeID(id, user, IdPart::kUser);
    return id;
}

EndpointID UserOnlyID(uint32_t user) {
    EndpointID id = 0;
    MakeID(id, user, IdPart::kUser);
    return id;
}

bool IsSameMachine(EndpointID a, EndpointID b) {
    if (IsRemoteID(a) || IsRemoteID(b)) return a == b;
    return (a & 0xFFFF) == (b & 0xFFFF);
}

}  // namespace engine
