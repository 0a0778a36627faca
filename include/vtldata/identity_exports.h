#pragma once
// The engine library's identity exports: names, addresses and categories of the EndpointIDs
// that the engine hands out (a remote site, a machine with its last user, or a user group).
// No export fails on a bad ID: an ID that names no row reads as empty, and an out pointer that
// is null gives 0.

#include <stdint.h>

#include "include/vtldata/vtldata.h"

// The category of a remote site; 0 for other IDs.
VTLDATA_EXPORT uint32_t QsnGetIDCategory(uint32_t id);
// Rates a remote site by hand (kept as a user rating); 0 for other IDs.
VTLDATA_EXPORT int32_t QsnSetIDCategory(uint32_t id, uint32_t category);
// Nonzero when the site or machine has a name.
VTLDATA_EXPORT int32_t QsnHasMachineName(uint32_t id);
// The user and machine (or site) names, each cut to its buffer and NUL-terminated; a node
// without a name is shown by its address and MAC address. 0 when a buffer of nonzero size is
// null or a site has no row.
VTLDATA_EXPORT int32_t QsnGetIDNames(uint32_t id, char* user, int32_t user_size, char* machine,
                                     int32_t machine_size);
// Names a site or machine by hand; the name is read up to its NUL, at most 39 characters.
VTLDATA_EXPORT int32_t QsnSetMachineName(uint32_t id, const char* name);
VTLDATA_EXPORT int32_t QsnIsNewsGroupID(uint32_t id);
// The machines changed after `time`, members of the node-filter group left out when `skip` is
// set; returns how many there are, which may exceed `size`.
VTLDATA_EXPORT int32_t QsnGetLocalNodeList(uint32_t* buffer, int32_t size, int32_t skip,
                                           uint32_t time);
VTLDATA_EXPORT int32_t QsnGetIPAddress(uint32_t id, uint32_t* address);
VTLDATA_EXPORT int32_t QsnIsSameMachine(uint32_t a, uint32_t b);
