#include "engine/categories/category_lookup_seam.h"

namespace engine {

CategoryLookupCalls DefaultCategoryLookupCalls() {
    return CategoryLookupCalls{
        [](uint32_t) { return false; },
        [](uint32_t category) -> uint32_t { return category < 128 ? category : 0; },
    };
}

CategoryLookupCalls& CategoryLookupSeam() {
    static CategoryLookupCalls calls = DefaultCategoryLookupCalls();
    return calls;
}

}  // namespace engine
