#pragma once
// Where the identity tables meet the categories and the user groups: the group of a node (for
// the node list), whether sites of a category are preloaded (for the preload counts), and the
// alias resolution of a category number. The calls in force can be replaced (tests); until the
// categories and groups exist, no node is in a group, nothing is preloaded and every category
// below 128 stands for itself.

#include <cstdint>
#include <functional>

namespace engine {

struct CategoryLookupCalls {
    // FindUserGroup (EndpointID) -> the group the node belongs to, 0 when none.
    std::function<uint32_t(uint32_t id)> FindUserGroup;
    // IsPreloadCategory (category) -> whether sites of the category are loaded ahead.
    std::function<bool(uint32_t category)> IsPreloadCategory;
    // CategoryTable::Resolve (category) -> the category it is an alias of, 0 from 128 up.
    std::function<uint32_t(uint32_t category)> ResolveCategory;
};

CategoryLookupCalls& CategoryLookupSeam();
CategoryLookupCalls DefaultCategoryLookupCalls();

}  // namespace engine
