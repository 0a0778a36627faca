#pragma once
// The entry points of the NetWare client libraries as the engine calls them: the directory
// library (libnetwin32.so) and the calls library (libcalwin32.so). The libraries are not part of
// the system; whatever stands in their place exports these C functions with these signatures
// (the test double does, and checks its exports against the types below).
//
// A result of 0 is success unless said otherwise. Iteration handles start at kIterationStart and
// are kIterationStart again after the last part of a listing or scan.

#include <cstdint>

namespace platform::netware {

using NwContext = uint32_t;
using NwConnection = uint32_t;
// A request or reply buffer; its inside belongs to the library.
struct NwBuffer;

// Object information of a directory entry: its flags (kObjectContainer, kObjectAlias) and the
// name of its base class.
struct NwObjectInfo {
    uint32_t flags;
    uint32_t subordinate_count;
    uint32_t modification_time;
    char base_class[33];
};

// The network address of a station: IPX network, node (the station's MAC address) and socket,
// each as the wire carries it.
struct NwNetAddress {
    uint8_t network[4];
    uint8_t node[6];
    uint8_t socket[2];
};
static_assert(sizeof(NwNetAddress) == 12);

inline constexpr int32_t kIterationStart = -1;
// NWDSCreateContext gives a context handle below this on success.
inline constexpr NwContext kContextHandleLimit = 24;
inline constexpr uint32_t kBufferSize = 4096;

// Context keys and flags.
inline constexpr int32_t kContextKeyFlags = 1;
inline constexpr int32_t kContextKeyNameContext = 3;
inline constexpr uint32_t kContextFlagTypelessNames = 4;
inline constexpr char kRootName[] = "[Root]";

inline constexpr uint32_t kObjectAlias = 1;
inline constexpr uint32_t kObjectContainer = 4;
inline constexpr uint32_t kInitBufferRead = 3;
inline constexpr uint32_t kReadAttributeValues = 1;

// Bindery object types, in the byte order the calls library takes them.
inline constexpr uint16_t kObjectTypeUser = 0x0100;
inline constexpr uint16_t kObjectTypeFileServer = 0x0400;

inline constexpr uint32_t kDirectoryNameSize = 256;  // NDS names, NUL included
inline constexpr uint32_t kAttributeNameSize = 33;
inline constexpr uint32_t kBinderyNameSize = 48;
// The most connections one call lists.
inline constexpr uint16_t kMaxConnections = 125;

extern "C" {
// ---- libnetwin32.so: directory services
using NWDSCreateContextFn = NwContext (*)();
using NWDSFreeContextFn = int32_t (*)(NwContext context);
using NWDSAllocBufFn = int32_t (*)(uint32_t size, NwBuffer** buffer);
using NWDSFreeBufFn = int32_t (*)(NwBuffer* buffer);
// Lists the entries below `container` into `reply`, a part per call.
using NWDSListFn = int32_t (*)(NwContext context, const char* container, int32_t* iteration,
                               NwBuffer* reply);
using NWDSGetObjectNameFn = int32_t (*)(NwContext context, NwBuffer* reply,
                                        char* name /* kDirectoryNameSize */,
                                        uint32_t* attribute_count, NwObjectInfo* info);
using NWDSGetObjectCountFn = int32_t (*)(NwContext context, NwBuffer* reply, uint32_t* count);
using NWDSSetContextFn = int32_t (*)(NwContext context, int32_t key, const void* value);
using NWDSGetContextFn = int32_t (*)(NwContext context, int32_t key, void* value);
using NWDSMapNameToIDFn = int32_t (*)(NwContext context, NwConnection connection,
                                      const char* name, uint32_t* object_id);
using NWDSGetAttrValFn = int32_t (*)(NwContext context, NwBuffer* reply, uint32_t syntax,
                                     void* value);
// The size of the next value in bytes, its terminating NUL included.
using NWDSComputeAttrValSizeFn = int32_t (*)(NwContext context, NwBuffer* reply,
                                             uint32_t syntax, uint32_t* size);
using NWDSGetAttrNameFn = int32_t (*)(NwContext context, NwBuffer* reply,
                                      char* name /* kAttributeNameSize */,
                                      uint32_t* value_count, uint32_t* syntax);
using NWDSGetAttrCountFn = int32_t (*)(NwContext context, NwBuffer* reply, uint32_t* count);
using NWDSReadFn = int32_t (*)(NwContext context, const char* object, uint32_t info_type,
                               uint8_t all_attributes, NwBuffer* request, int32_t* iteration,
                               NwBuffer* reply);
using NWDSPutAttrNameFn = int32_t (*)(NwContext context, NwBuffer* request,
                                      const char* attribute);
using NWDSInitBufFn = int32_t (*)(NwContext context, uint32_t operation, NwBuffer* request);

// ---- libcalwin32.so: NetWare calls (connections and the bindery)
using NWGetDefaultConnectionIDFn = int32_t (*)(NwConnection* connection);
using NWScanObjectFn = int32_t (*)(NwConnection connection, const char* pattern,
                                   uint16_t object_type, int32_t* iteration,
                                   char* name /* kBinderyNameSize */, uint16_t* found_type,
                                   uint8_t* has_properties, uint8_t* flags, uint8_t* security);
using NWCallsInitFn = int32_t (*)(void* in, void* out);
using NWGetConnectionHandleFn = int32_t (*)(const char* server, uint16_t reserved,
                                            NwConnection* connection, uint16_t* scope);
using NWGetInetAddrFn = int32_t (*)(NwConnection connection, uint32_t connection_number,
                                    NwNetAddress* address);
using NWGetObjectConnectionNumbersFn = int32_t (*)(NwConnection connection, const char* name,
                                                   uint16_t object_type, uint16_t* count,
                                                   uint16_t* numbers, uint16_t max_count);
using NWAttachToFileServerFn = int32_t (*)(const char* server, uint16_t scope,
                                           NwConnection* connection);
using NWCheckNetWareVersionFn = int32_t (*)(NwConnection connection, uint16_t min_major,
                                            uint16_t min_minor, uint16_t* compatible);
// `numbers` holds room for kMaxConnections.
using NWGetConnListFromObjectFn = int32_t (*)(NwConnection connection, uint32_t object_id,
                                              uint32_t search_from, uint16_t* count,
                                              uint32_t* numbers);
// Sends `message` to `count` connections; results[i] is 0 where it was delivered.
using NWSendBroadcastMessageFn = int32_t (*)(NwConnection connection, const char* message,
                                             uint16_t count, const uint32_t* numbers,
                                             uint8_t* results);
}

}  // namespace platform::netware
