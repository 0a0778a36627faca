#pragma once
// A small PNG with transparency, made with Cairo, for the icon test.

#include <string>

namespace gdi_test {

// A 4 x 4 image: columns 0 and 1 opaque red, columns 2 and 3 fully transparent.
bool WriteHalfClearPng(const std::string& path);

}  // namespace gdi_test
