#pragma once
// Where the identity tables meet the blocking rules: once the tables are loaded (or failed to
// load), the rule masks are rebuilt so that rules apply from the first packet. The call in force
// can be replaced (tests); until the rules exist it does nothing.

#include <functional>

namespace engine {

struct RuleMasksCalls {
    std::function<void()> UpdateRuleMasks;
};

RuleMasksCalls& RuleMasksSeam();
RuleMasksCalls DefaultRuleMasksCalls();

}  // namespace engine
