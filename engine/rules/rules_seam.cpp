#include "engine/rules/rules_seam.h"

#include "engine/rules/rule_masks.h"
#include "engine/rules/rule_table.h"

namespace engine {

RulesCalls DefaultRulesCalls() {
    return RulesCalls{[] { return LoadRules(); }, [](uint32_t id) { return GetRuleMaskForID(id); }};
}

RulesCalls& RulesSeam() {
    static RulesCalls calls = DefaultRulesCalls();
    return calls;
}

}  // namespace engine
