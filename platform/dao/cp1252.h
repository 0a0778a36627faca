#pragma once
// The database file holds UTF-8; the layer's callers hand it code page 1252 texts. The conversion
// is the one every layer uses.

#include "platform/strings/cp1252.h"

namespace platform::dao {

using platform::strings::Cp1252ToUtf8;
using platform::strings::Utf8ToCp1252;

}  // namespace platform::dao
