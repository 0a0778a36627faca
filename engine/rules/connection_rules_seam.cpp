#include "engine/rules/connection_rules_seam.h"

#include "engine/rules/resolve_connection.h"
#include "engine/rules/rule_masks.h"
#include "engine/rules/rule_table.h"

namespace engine {

ConnectionRuleCalls DefaultConnectionRuleCalls() {
    return ConnectionRuleCalls{
        [] { return engine::RulesChanged(); },
        [] { engine::UpdateRuleMasks(); },
        [] { engine::UpdateRuleTimeMask(); },
        [] { return engine::RuleStateTime(); },
        [](int32_t slot, bool resolve_ids, const char* url, PreloadCache* cache) {
            engine::ResolveConnection(slot, resolve_ids, url, cache);
        },
        [](uint32_t rule_index) -> std::optional<std::string> {
            std::string message = engine::GetRuleMessage(static_cast<int>(rule_index));
            if (message.empty()) return std::nullopt;
            return message;
        },
    };
}

ConnectionRuleCalls& ConnectionRulesSeam() {
    static ConnectionRuleCalls calls = DefaultConnectionRuleCalls();
    return calls;
}

}  // namespace engine
