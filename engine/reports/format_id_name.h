#pragma once
// The display name of an EndpointID, as replies and reports show it: "user [machine]", "user",
// "[machine]" (or "[site]"), a user group's name, "[???]" for a site that is not known, and an
// empty text for 0 and 0xFFFFFFFF. A name written all in capitals (more than two capital
// letters and no small one) is shown with small letters after its first character, so a
// machine ACCOUNTING reads Accounting; letters are those of code page 1252, the system's.

#include <cstddef>

#include "engine/identity/endpoint_id.h"

namespace engine {

// Writes the name into the buffer, cut to its size with a NUL; a text as long as the buffer
// loses its last character to the NUL. Returns the length written; below 0 when there is no
// buffer to write to.
int FormatIDName(EndpointID id, char* buffer, size_t size);

}  // namespace engine
