#include "engine/netware/netware_users.h"

#include "engine/identity/identity_tables.h"
#include "engine/netware/file_servers.h"
#include "engine/netware/nds_directory.h"
#include "engine/netware/netware_libraries.h"

namespace engine {

int InitNetWare() {
    const platform::netware::ClientCalls* c = TheNetWareClient().calls();
    return c && c->NWCallsInit(nullptr, nullptr) == 0 ? 1 : 0;
}

void RefreshNetWareUsers() {
    if (!TheNetWareClient().calls()) return;
    if (TheNetWareClient().directory()) CollectNdsUsers();
    ForEachFileServer(ScanServerUsers);
}

NetWareNoticeCalls DefaultNetWareNoticeCalls() {
    NetWareNoticeCalls calls;
    calls.GetIDMacAddress = [](EndpointID id) { return Identities().GetIDMacAddress(id); };
    return calls;
}

NetWareNoticeCalls& NetWareNoticeSeam() {
    static NetWareNoticeCalls calls = DefaultNetWareNoticeCalls();
    return calls;
}

}  // namespace engine
