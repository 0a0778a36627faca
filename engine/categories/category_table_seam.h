#pragma once
// Where the library load and the engine's stop meet the category table: `CategoryTable::Load`
// (settings file, ratings key, empty = "Default") runs while the library loads, `Unload` at the
// stop. The calls in force can be replaced (tests); the default is what the engine has built.

#include <functional>
#include <string>

namespace engine {

struct CategoryTableCalls {
    std::function<bool(const std::string& settings_file, const std::string& ratings_key)> Load;
    std::function<void()> Unload;
};

CategoryTableCalls& CategoryTableSeam();
CategoryTableCalls DefaultCategoryTableCalls();

}  // namespace engine
