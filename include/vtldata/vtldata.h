#pragma once
// The engine library's host interface: what the service host and the console (which loads
// libVtlData.so by name) see of the engine.

#include <stdint.h>

#if defined(VTLDATA_BUILDING_LIBRARY)
#define VTLDATA_EXPORT extern "C" __attribute__((visibility("default")))
#else
#define VTLDATA_EXPORT extern "C"
#endif

// The host's callback: a message text (valid only during the call) and its type; the result is
// ignored. Called synchronously on whichever engine thread raises the report.
typedef int32_t (*StatusCallback)(const char* text, int32_t type);

enum NotifyType : int32_t {
    NotifyFatal = 0,        // the engine has set its stop event; the host stops the engine
    NotifyError = 1,        // the engine has set its stop event
    NotifyWarning = 2,
    NotifySocketError = 4,
    NotifyResetDue = 5,     // the text is the program directory
};

// What a host hands to QsnVtlDataInit. The stored form of this block was a packed 18-byte record
// holding 32-bit pointers; it never leaves the process, so it is kept as a natural struct.
struct EngineInitBlock {
    const char* text;         // null, or readable text of at most 4095 characters
    uint8_t reserved_4;       // VtlServInit writes 4
    uint8_t reserved_0;       // VtlServInit writes 0
    int32_t expire_days;      // 0 = take [Database] "Main DB Expire"; the value used is written back
    int32_t size_limit;       // 0 = take [Database] "Main DB Size"; the value used is written back
    StatusCallback callback;  // required
};

// A local subnet: address and mask in network byte order; flag 0 = a network of the monitoring
// machine itself, another value = an additional network at the site.
struct Subnet {
    uint32_t address;
    uint32_t mask;
    uint32_t flag;
};
static_assert(sizeof(Subnet) == 12, "Subnet is a 12-byte record");

typedef uint32_t DBTime;  // seconds since 1970-01-01 00:00 UTC

VTLDATA_EXPORT int32_t VtlServInit(StatusCallback callback);
VTLDATA_EXPORT int32_t QsnVtlDataInit(EngineInitBlock* block);
VTLDATA_EXPORT void QsnVtlDataCleanup(void);
VTLDATA_EXPORT int32_t QsnIsCorrectDBPassword(const char* password);
VTLDATA_EXPORT DBTime QSN_DB_TIMESTAMP(DBTime t);
VTLDATA_EXPORT DBTime QSN_DB_TIMEDURATION(DBTime t);
VTLDATA_EXPORT int32_t QsnLookupSubnets(Subnet* out, int32_t max);
VTLDATA_EXPORT int32_t QsnGetSubnets(Subnet* out, int32_t max);
VTLDATA_EXPORT int32_t QsnSetSubnets(const Subnet* entries, int32_t n);

// The same exports as a host binds them by name.
typedef int32_t (*VtlServInitFunction)(StatusCallback);
typedef int32_t (*QsnVtlDataInitFunction)(EngineInitBlock*);
typedef void (*QsnVtlDataCleanupFunction)(void);
typedef int32_t (*QsnIsCorrectDBPasswordFunction)(const char*);
typedef DBTime (*QsnDbTimeFunction)(DBTime);
typedef int32_t (*QsnLookupSubnetsFunction)(Subnet*, int32_t);
typedef int32_t (*QsnGetSubnetsFunction)(Subnet*, int32_t);
typedef int32_t (*QsnSetSubnetsFunction)(const Subnet*, int32_t);
