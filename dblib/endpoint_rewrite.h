#pragma once
// The rewriting of a merge source's EndpointIDs into the destination's numbers, which the merge
// sets up through its identity merge maps before it merges any record. Process-wide, as the maps
// are: one merge at a time per process. Until a rewriter is set, an id stays as it is.

#include <cstdint>

namespace dblib {

using EndpointRewriter = uint32_t (*)(uint32_t source_id);

// nullptr restores the identity.
void SetEndpointRewriter(EndpointRewriter rewriter);

// The destination's number of the source's `id`.
uint32_t RewriteMergedEndpoint(uint32_t id);

}  // namespace dblib
