#include "engine/categories/category_table_seam.h"

#include "engine/categories/category_table.h"

namespace engine {

CategoryTableCalls DefaultCategoryTableCalls() {
    return CategoryTableCalls{
        [](const std::string& settings_file, const std::string& ratings_key) {
            return EngineCategoryTable().Load(settings_file, ratings_key);
        },
        [] { EngineCategoryTable().Unload(); }};
}

CategoryTableCalls& CategoryTableSeam() {
    static CategoryTableCalls calls = DefaultCategoryTableCalls();
    return calls;
}

}  // namespace engine
