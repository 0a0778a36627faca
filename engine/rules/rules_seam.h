#pragma once
// Where QsnVtlDataInit loads the blocking rules, and where the RuleMaskCache computes a node's
// rule mask. The call in force can be replaced (tests); the
// default is what the engine has built.

#include <cstdint>
#include <functional>

namespace engine {

struct RulesCalls {
    // LoadRules -> false when the rules could not be loaded (message 10, the start goes on)
    std::function<bool()> LoadRules;
    // GetRuleMaskForID (EndpointID) -> the mask of the rules that cover the node; the
    // RuleMaskCache computes through it
    std::function<uint32_t(uint32_t id)> GetRuleMaskForID;
};

RulesCalls& RulesSeam();
RulesCalls DefaultRulesCalls();

}  // namespace engine
