#include "engine/categories/category_table_seam.h"

namespace engine {

// No category table is built yet: it stays empty.
CategoryTableCalls DefaultCategoryTableCalls() {
    return CategoryTableCalls{[](const std::string&, const std::string&) { return true; }};
}

CategoryTableCalls& CategoryTableSeam() {
    static CategoryTableCalls calls = DefaultCategoryTableCalls();
    return calls;
}

}  // namespace engine
