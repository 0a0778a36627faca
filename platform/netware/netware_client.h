#pragma once
// The NetWare client libraries, loaded by name from beside the running program (where the
// installation keeps its libraries) and bound by their entry points. Linux machines have no
// NetWare client, so they are normally absent, and everything that needs them is off. A library
// that lacks one of its entry points counts as absent.

#include <string>

#include "platform/netware/netware_api.h"
#include "platform/process/shared_library.h"

namespace platform::netware {

inline constexpr char kDirectoryLibrary[] = "libnetwin32.so";
inline constexpr char kCallsLibrary[] = "libcalwin32.so";

struct DirectoryCalls {
    NWDSCreateContextFn NWDSCreateContext = nullptr;
    NWDSFreeContextFn NWDSFreeContext = nullptr;
    NWDSAllocBufFn NWDSAllocBuf = nullptr;
    NWDSFreeBufFn NWDSFreeBuf = nullptr;
    NWDSListFn NWDSList = nullptr;
    NWDSGetObjectNameFn NWDSGetObjectName = nullptr;
    NWDSGetObjectCountFn NWDSGetObjectCount = nullptr;
    NWDSSetContextFn NWDSSetContext = nullptr;
    NWDSGetContextFn NWDSGetContext = nullptr;
    NWDSMapNameToIDFn NWDSMapNameToID = nullptr;
    NWDSGetAttrValFn NWDSGetAttrVal = nullptr;
    NWDSComputeAttrValSizeFn NWDSComputeAttrValSize = nullptr;
    NWDSGetAttrNameFn NWDSGetAttrName = nullptr;
    NWDSGetAttrCountFn NWDSGetAttrCount = nullptr;
    NWDSReadFn NWDSRead = nullptr;
    NWDSPutAttrNameFn NWDSPutAttrName = nullptr;
    NWDSInitBufFn NWDSInitBuf = nullptr;
};

struct ClientCalls {
    NWGetDefaultConnectionIDFn NWGetDefaultConnectionID = nullptr;
    NWScanObjectFn NWScanObject = nullptr;
    NWCallsInitFn NWCallsInit = nullptr;
    NWGetConnectionHandleFn NWGetConnectionHandle = nullptr;
    NWGetInetAddrFn NWGetInetAddr = nullptr;
    NWGetObjectConnectionNumbersFn NWGetObjectConnectionNumbers = nullptr;
    NWAttachToFileServerFn NWAttachToFileServer = nullptr;
    NWCheckNetWareVersionFn NWCheckNetWareVersion = nullptr;
    NWGetConnListFromObjectFn NWGetConnListFromObject = nullptr;
    NWSendBroadcastMessageFn NWSendBroadcastMessage = nullptr;
};

class NetWareClient {
  public:
    NetWareClient() = default;
    NetWareClient(const NetWareClient&) = delete;
    NetWareClient& operator=(const NetWareClient&) = delete;

    // Loads and binds both libraries; either may be missing.
    void Load();
    // Frees them; the calls are gone after.
    void Unload();

    // The bound entry points, or null when the library is absent.
    const DirectoryCalls* directory() const { return directory_loaded_ ? &directory_ : nullptr; }
    const ClientCalls* calls() const { return calls_loaded_ ? &calls_ : nullptr; }

  private:
    process::SharedLibrary directory_library_;
    process::SharedLibrary calls_library_;
    DirectoryCalls directory_;
    ClientCalls calls_;
    bool directory_loaded_ = false;
    bool calls_loaded_ = false;
};

}  // namespace platform::netware
