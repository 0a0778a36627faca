#pragma once
// The precomputed rule masks (bit i = rule i) that cut evaluation short:
//   - the time mask: enabled rules active in the current quarter hour that cover someone;
//   - the keyword mask: enabled keyword rules;
//   - per EndpointID, the rules that can apply to that end (GetRuleMaskForID, cached in the
//     RuleMaskCache).
// The time and keyword masks and the rule-state time are read without a lock.

#include <cstdint>

namespace engine {

// Clears the rules-changed flag; under the rules lock empties the RuleMaskCache, rebuilds the
// keyword mask and the time mask; then sets the rule-state time to now.
void UpdateRuleMasks();

// Rebuilds the time mask for the local weekday, hour and minute of now.
void UpdateRuleTimeMask();

uint32_t GetTimeRuleMask();
uint32_t GetUrlRuleMask();

// The enabled rules that can apply to one end: for a remote site those whose site condition it
// meets; for a local end those whose member list or address ranges cover it.
uint32_t GetRuleMaskForID(uint32_t id);

}  // namespace engine
