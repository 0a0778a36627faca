#pragma once
// Where the identity tables meet the categories: whether sites of a category are preloaded (for
// the preload counts), and the alias resolution of a category number. The calls in force can be
// replaced (tests); the defaults ask the engine's [Preload] switches and its category table.

#include <cstdint>
#include <functional>

namespace engine {

struct CategoryLookupCalls {
    // IsPreloadCategory (category) -> whether sites of the category are loaded ahead.
    std::function<bool(uint32_t category)> IsPreloadCategory;
    // CategoryTable::Resolve (category) -> the category it is an alias of, 0 from 128 up.
    std::function<uint32_t(uint32_t category)> ResolveCategory;
};

CategoryLookupCalls& CategoryLookupSeam();
CategoryLookupCalls DefaultCategoryLookupCalls();

}  // namespace engine
