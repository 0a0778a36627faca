#pragma once
// Whether a pointer a host handed over points to readable text, without touching memory that is
// not there (the init block's text must be readable and at most 4095 characters long).

#include <cstddef>

namespace engine {

// True when text is readable up to a NUL within max_chars characters.
bool IsReadableText(const char* text, size_t max_chars);

}  // namespace engine
