#include "platform/netware/netware_client.h"

#include "platform/process/program_lookup.h"

namespace platform::netware {
namespace {

// Opens `name` only from beside the running program: a NetWare client found elsewhere on the
// system's library path is not the installation's.
bool OpenBeside(process::SharedLibrary& library, const char* name) {
    const std::string path = process::FindBesideRunningProgram(name);
    return !path.empty() && library.Open(path);
}

template <typename Function>
bool Bind(process::SharedLibrary& library, const char* symbol, Function& out) {
    out = library.FindFunction<Function>(symbol);
    return out != nullptr;
}

#define VTL_BIND(library, table, name) Bind(library, #name, table.name)

bool BindDirectory(process::SharedLibrary& l, DirectoryCalls& c) {
    bool ok = true;
    ok = VTL_BIND(l, c, NWDSCreateContext) && ok;
    ok = VTL_BIND(l, c, NWDSFreeContext) && ok;
    ok = VTL_BIND(l, c, NWDSAllocBuf) && ok;
    ok = VTL_BIND(l, c, NWDSFreeBuf) && ok;
    ok = VTL_BIND(l, c, NWDSList) && ok;
    ok = VTL_BIND(l, c, NWDSGetObjectName) && ok;
    ok = VTL_BIND(l, c, NWDSGetObjectCount) && ok;
    ok = VTL_BIND(l, c, NWDSSetContext) && ok;
    ok = VTL_BIND(l, c, NWDSGetContext) && ok;
    ok = VTL_BIND(l, c, NWDSMapNameToID) && ok;
    ok = VTL_BIND(l, c, NWDSGetAttrVal) && ok;
    ok = VTL_BIND(l, c, NWDSComputeAttrValSize) && ok;
    ok = VTL_BIND(l, c, NWDSGetAttrName) && ok;
    ok = VTL_BIND(l, c, NWDSGetAttrCount) && ok;
    ok = VTL_BIND(l, c, NWDSRead) && ok;
    ok = VTL_BIND(l, c, NWDSPutAttrName) && ok;
    ok = VTL_BIND(l, c, NWDSInitBuf) && ok;
    return ok;
}

bool BindCalls(process::SharedLibrary& l, ClientCalls& c) {
    bool ok = true;
    ok = VTL_BIND(l, c, NWGetDefaultConnectionID) && ok;
    ok = VTL_BIND(l, c, NWScanObject) && ok;
    ok = VTL_BIND(l, c, NWCallsInit) && ok;
    ok = VTL_BIND(l, c, NWGetConnectionHandle) && ok;
    ok = VTL_BIND(l, c, NWGetInetAddr) && ok;
    ok = VTL_BIND(l, c, NWGetObjectConnectionNumbers) && ok;
    ok = VTL_BIND(l, c, NWAttachToFileServer) && ok;
    ok = VTL_BIND(l, c, NWCheckNetWareVersion) && ok;
    ok = VTL_BIND(l, c, NWGetConnListFromObject) && ok;
    ok = VTL_BIND(l, c, NWSendBroadcastMessage) && ok;
    return ok;
}

#undef VTL_BIND

}  // namespace

void NetWareClient::Load() {
    Unload();
    if (OpenBeside(directory_library_, kDirectoryLibrary)) {
        directory_loaded_ = BindDirectory(directory_library_, directory_);
        if (!directory_loaded_) directory_library_.Close();
    }
    if (OpenBeside(calls_library_, kCallsLibrary)) {
        calls_loaded_ = BindCalls(calls_library_, calls_);
        if (!calls_loaded_) calls_library_.Close();
    }
}

void NetWareClient::Unload() {
    directory_loaded_ = false;
    calls_loaded_ = false;
    directory_ = {};
    calls_ = {};
    directory_library_.Close();
    calls_library_.Close();
}

}  // namespace platform::netware
