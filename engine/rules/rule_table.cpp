#include "engine/rules/rule_table.h"

#include <algorithm>
#include <cctype>
#include <new>

#include "engine/rules/rule_calls.h"

namespace engine {

namespace {

std::unique_ptr<RuleTable>& TableSlot() {
    static std::unique_ptr<RuleTable> table = std::make_unique<RuleTable>();
    return table;
}

void SortMembers(Rule& rule) {
    if (!rule.info.IsRange()) {
        std::stable_sort(rule.members.begin(), rule.members.end(), CompareRuleMembers);
    }
}

}  // namespace

RuleTable& Rules() { return *TableSlot(); }

void ResetRules() { TableSlot() = std::make_unique<RuleTable>(); }

bool CompareRuleMembers(uint32_t a, uint32_t b) {
    const auto is_group = [](uint32_t id) { return (id & 0xFFFF0000u) == 0x7FFF0000u; };
    const bool group_a = is_group(a);
    const bool group_b = is_group(b);
    if (group_a != group_b) return group_a;
    if (group_a) return a < b;
    return (a & 0xFFFF) < (b & 0xFFFF);
}

bool RuleTable::Load() {
    RulesGuard guard(lock_);
    try {
        rules_.clear();
        allow_count_ = 0;
        int n = 0;
        for (; n < kMaxLoadedRules; ++n) {
            std::optional<Rule> read = store_.ReadRule(n);
            if (!read) break;
            auto rule = std::make_unique<Rule>(std::move(*read));
            if (rule->info.type == console::kRuleCategory) {
                rule->info.SetValueNumber(
                    RuleCallsSeam().ResolveCategory(rule->info.ValueNumber()));
            }
            if (rule->info.IsAllow()) {
                rules_.insert(rules_.begin() + allow_count_, std::move(rule));
                ++allow_count_;
            } else {
                rules_.push_back(std::move(rule));
            }
        }
        store_.set_stored_count(n);
        return true;
    } catch (const std::bad_alloc&) {
        store_.set_stored_count(static_cast<int>(rules_.size()));
        return false;
    }
}

int RuleTable::Count() const {
    RulesGuard guard(lock_);
    return static_cast<int>(rules_.size());
}

int RuleTable::stored_count() const {
    RulesGuard guard(lock_);
    return store_.stored_count();
}

const Rule* RuleTable::Get(int index) const {
    RulesGuard guard(lock_);
    return GetUnlocked(index);
}

const Rule* RuleTable::GetUnlocked(int index) const {
    return Valid(index) ? rules_[static_cast<size_t>(index)].get() : nullptr;
}

RuleRecord RuleTable::Prepare(const RuleRecord& record, std::string& text) {
    RuleRecord prepared = record;
    if (prepared.info.HasText()) {
        text.assign(record.text);
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        prepared.text = text;
        prepared.info.value = {};
    } else {
        prepared.text = {};
    }
    if (prepared.info.type == console::kRuleCategory) {
        prepared.info.SetValueNumber(RuleCallsSeam().ResolveCategory(record.info.ValueNumber()));
    }
    return prepared;
}

bool RuleTable::ComplementRuleList(std::vector<uint32_t>& members) {
    try {
        std::vector<uint32_t> result(members.size() + 256);
        for (;;) {
            const size_t produced = RuleCallsSeam().ComplementMachineList(
                members.data(), members.size(), result.data(), result.size());
            if (produced <= result.size()) {
                result.resize(produced);
                break;
            }
            result.resize(produced);  // machines may appear meanwhile: ask again
        }
        members = std::move(result);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

int RuleTable::Add(const RuleRecord& record) {
    std::string text;
    const RuleRecord prepared = Prepare(record, text);
    RulesGuard guard(lock_);
    return AddLocked(prepared);
}

int RuleTable::AddLocked(const RuleRecord& record) {
    if (rules_.size() >= static_cast<size_t>(kMaxRules)) {
        RuleCallsSeam().ReportWarning(kMsgTooManyRules);
        return -1;
    }
    try {
        auto rule = std::make_unique<Rule>();
        rule->info = record.info;
        rule->message.assign(record.message);
        if (rule->info.HasText()) rule->text.assign(record.text);
        // An exclusive rule starts out excepting nobody: every known machine is listed as
        // covered, so that the machines met later are the ones it does not name.
        if (rule->info.IsExclusive()) {
            if (!ComplementRuleList(rule->members)) return -1;
            SortMembers(*rule);
        }
        const int index = rule->info.IsAllow() ? allow_count_ : static_cast<int>(rules_.size());
        rules_.insert(rules_.begin() + index, std::move(rule));
        if (rules_[static_cast<size_t>(index)]->info.IsAllow()) ++allow_count_;
        // A failed write does not undo the change in memory.
        store_.InsertRuleEntries(*rules_[static_cast<size_t>(index)], index);
        return index;
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

int RuleTable::Set(int index, const RuleRecord* record) {
    RulesGuard guard(lock_);
    if (!Valid(index) || record == nullptr) return -1;
    std::string text;
    const RuleRecord prepared = Prepare(*record, text);
    Rule& rule = *rules_[static_cast<size_t>(index)];
    try {
        if (prepared.info.IsExclusive() != rule.info.IsExclusive()) {
            std::vector<uint32_t> members = rule.members;
            if (!ComplementRuleList(members)) return -1;
            rule.members = std::move(members);
            rule.info.exclusive = prepared.info.exclusive;
            SortMembers(rule);
        }
        if (prepared.info.IsAllow() == rule.info.IsAllow()) {
            rule.info = prepared.info;
            rule.message.assign(prepared.message);
            rule.text.assign(prepared.text);
            store_.WriteRule(rule, index);
            return index;
        }
    } catch (const std::bad_alloc&) {
        return -1;
    }
    // The allow flag moves the rule into the other group: it is made anew there, at the group's
    // end and without a member list until the caller sets one.
    DeleteLocked(index);
    return AddLocked(prepared);
}

bool RuleTable::Delete(int index) {
    RulesGuard guard(lock_);
    return DeleteLocked(index);
}

bool RuleTable::DeleteLocked(int index) {
    if (!Valid(index)) return false;
    store_.RemoveRuleEntries(index);
    if (rules_[static_cast<size_t>(index)]->info.IsAllow()) --allow_count_;
    rules_.erase(rules_.begin() + index);
    return true;
}

int RuleTable::GetUserList(int index, uint32_t* buffer, int capacity) const {
    RulesGuard guard(lock_);
    if (!Valid(index)) return 0;
    const std::vector<uint32_t>& members = rules_[static_cast<size_t>(index)]->members;
    if (buffer != nullptr && capacity > 0) {
        std::copy_n(members.begin(), std::min(members.size(), static_cast<size_t>(capacity)),
                    buffer);
    }
    return static_cast<int>(members.size());
}

bool RuleTable::SetUserList(int index, const uint32_t* list, int count) {
    RulesGuard guard(lock_);
    if (!Valid(index) || count < 0 || (list == nullptr && count > 0)) return false;
    Rule& rule = *rules_[static_cast<size_t>(index)];
    try {
        rule.members.assign(list, list + count);
    } catch (const std::bad_alloc&) {
        return false;
    }
    SortMembers(rule);
    rule.enabled = true;
    return store_.WriteRuleMembers(index, rule.members, count);
}

bool RuleTable::IsEnabled(int index) const {
    RulesGuard guard(lock_);
    return Valid(index) && rules_[static_cast<size_t>(index)]->enabled;
}

std::string RuleTable::GetMessage(int index) const {
    RulesGuard guard(lock_);
    if (!Valid(index) || !rules_[static_cast<size_t>(index)]->enabled) return std::string();
    return rules_[static_cast<size_t>(index)]->message;
}

bool LoadRules() { return Rules().Load(); }
const Rule* GetRuleUnlocked(int index) { return Rules().GetUnlocked(index); }
bool IsRuleEnabled(int index) { return Rules().IsEnabled(index); }
std::string GetRuleMessage(int index) { return Rules().GetMessage(index); }
void SetRulesChanged() { Rules().rules_changed.store(true); }
bool RulesChanged() { return Rules().rules_changed.load(); }
uint32_t RuleStateTime() { return Rules().rule_state_time.load(); }

}  // namespace engine
