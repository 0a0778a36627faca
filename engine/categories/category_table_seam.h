#pragma once
// Where the library load meets the category table: `CategoryTable::Load` (settings file, ratings
// key, empty = "Default") runs once while the library loads. The call in force can be replaced
// (tests); the default is what the engine has built.

#include <functional>
#include <string>

namespace engine {

struct CategoryTableCalls {
    std::function<bool(const std::string& settings_file, const std::string& ratings_key)> Load;
};

CategoryTableCalls& CategoryTableSeam();
CategoryTableCalls DefaultCategoryTableCalls();

}  // namespace engine
