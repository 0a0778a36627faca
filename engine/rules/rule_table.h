#pragma once
// The blocking-rule table: at most 30 rules (32 from a settings file), the allow rules first in
// their own order, then the block rules; a rule's index is its place here and bit i of every
// rule mask stands for rule i. The first rule that matches a connection decides.
//
// One re-entrant lock, the rules lock, guards the table, the allow count, the stored rule count,
// the masks' computation and every write of rule entries to the settings file. It is re-entrant
// because changing a rule's allow flag deletes and re-adds it under one hold. It comes before
// the identity-table locks and before the RuleMaskCache's lock.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/rules/rule.h"
#include "engine/rules/rule_store.h"
#include "platform/runtime/critical_section.h"

namespace engine {

// QsnAddRule keeps the table at this many rules (message 29 beyond it).
inline constexpr int kMaxRules = 30;
// LoadRules takes at most this many stored rules: the masks have 32 bits.
inline constexpr int kMaxLoadedRules = 32;
// "A maximum of 30 blocking rules may be defined."
inline constexpr unsigned kMsgTooManyRules = 29;

using RulesLock = platform::runtime::RecursiveCriticalSection;
using RulesGuard = std::lock_guard<RulesLock>;

class RuleTable {
  public:
    RulesLock& lock() const { return lock_; }

    // LoadRules: fills the table from the settings file, once, before the capture threads start.
    bool Load();

    int Count() const;
    // The stored rule (valid until that rule is changed or deleted), or null for a bad index.
    const Rule* Get(int index) const;
    // The same without taking the lock: the caller holds it while it uses the result.
    const Rule* GetUnlocked(int index) const;

    // The new rule's index, or -1 (table full, a failed complement).
    int Add(const RuleRecord& record);
    // The rule's index after the change (a changed allow flag moves it), or -1.
    int Set(int index, const RuleRecord* record);
    bool Delete(int index);

    // The member count (0 for a bad index); copies min(count, capacity) members when a buffer is
    // given.
    int GetUserList(int index, uint32_t* buffer, int capacity) const;
    // Replaces the member list (sorted unless the rule is a range rule), enables the rule and
    // stores its member section. False for a bad index or a failed write (the list is in force
    // all the same).
    bool SetUserList(int index, const uint32_t* list, int count);

    bool IsEnabled(int index) const;
    // The message of an enabled rule; empty when none.
    std::string GetMessage(int index) const;

    // The stored rule count (tests).
    int stored_count() const;

    // ---- Masks, read without the lock as single 32-bit values.
    std::atomic<uint32_t> time_mask{0};
    std::atomic<uint32_t> keyword_mask{0};
    std::atomic<uint32_t> rule_state_time{0};
    std::atomic<bool> rules_changed{false};

    // Every rule in index order; caller holds the lock.
    const std::vector<std::unique_ptr<Rule>>& rules() const { return rules_; }

  private:
    // Lower-cases the text of types 2 and 4 (clearing the value those types do not use) and
    // resolves the category alias of type 3.
    static RuleRecord Prepare(const RuleRecord& record, std::string& text);
    // Every known machine the list does not name, then the list's groups; false when it fails.
    static bool ComplementRuleList(std::vector<uint32_t>& members);
    int AddLocked(const RuleRecord& record);
    bool DeleteLocked(int index);
    bool Valid(int index) const { return index >= 0 && index < static_cast<int>(rules_.size()); }

    mutable RulesLock lock_;
    std::vector<std::unique_ptr<Rule>> rules_;
    int allow_count_ = 0;
    RuleStore store_;
};

// The engine's rule table.
RuleTable& Rules();
// Replaces the engine's table by an empty one (tests; no other thread may use it meanwhile).
void ResetRules();

// The engine-internal operations on the engine's table.
bool LoadRules();
const Rule* GetRuleUnlocked(int index);
bool IsRuleEnabled(int index);
std::string GetRuleMessage(int index);
// The console's ApplyRules: the decoder rebuilds the masks before its next packet.
void SetRulesChanged();
bool RulesChanged();
// The DBTime of the last UpdateRuleMasks.
uint32_t RuleStateTime();

}  // namespace engine
