#include "engine/categories/category_lookup_seam.h"

#include "engine/categories/category_table.h"
#include "engine/categories/preload_settings.h"

namespace engine {

CategoryLookupCalls DefaultCategoryLookupCalls() {
    return CategoryLookupCalls{
        [](uint32_t category) { return IsPreloadCategory(category); },
        [](uint32_t category) { return EngineCategoryTable().Resolve(category); },
    };
}

CategoryLookupCalls& CategoryLookupSeam() {
    static CategoryLookupCalls calls = DefaultCategoryLookupCalls();
    return calls;
}

}  // namespace engine
