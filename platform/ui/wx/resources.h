#pragma once
// Images and icons by resource id: "<id>.png" or "<id>.bmp" in the program's resource folder
// (resources/<program>/ beside the running program, or a folder set for tests), read through the
// gdi layer; strings by id come from the strings layer.

#include <memory>
#include <string>
#include <string_view>

#include "platform/gdi/image_surface.h"
#include "platform/gdi/objects.h"

namespace platform::ui {

void SetResourceFolder(std::string folder);
std::string ResourceFolder(std::string_view program);
// The null handle when the program has no image of that id.
gdi::Bitmap LoadResourceImage(std::string_view program, unsigned id);
// The same image as an image surface (its pixels opaque); null when there is none.
std::unique_ptr<gdi::ImageSurface> LoadResourceSurface(std::string_view program, unsigned id);

}  // namespace platform::ui
