#pragma once
// The text of the default settings file resources/vtldata.ini, as the build found it.

#include <string_view>

namespace resources {

std::string_view DefaultSettingsText();

}  // namespace resources
