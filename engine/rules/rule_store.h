#pragma once
// The rules in vtldata.ini, kept under the same indexes as the table in memory (the stored order
// is the evaluation order):
//
//   [RuleInfo]     n = the RuleInfo as a private-profile struct
//   [RuleMessage]  n = the block message (read back at most 399 characters)
//   [RuleText]     n = the site pattern or keyword (types 2 and 4)
//   [Rules]        n = the name of the rule's member section, "Rule%d"
//   "Rule%d"       UserCount = number of members, -1 = no list (rule disabled);
//                  "0", "1", ... = up to 20 members each, every one written "%lu;"
//
// A member section keeps its name for the life of the rule; when rules move to other indexes
// only the [Rules] entries move. The caller holds the rules lock for every call, which also
// guards the stored rule count.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/rules/rule.h"
#include "platform/profile/profile.h"

namespace engine {

inline constexpr char kRuleInfoSection[] = "RuleInfo";
inline constexpr char kRuleMessageSection[] = "RuleMessage";
inline constexpr char kRuleTextSection[] = "RuleText";
inline constexpr char kRulesSection[] = "Rules";
inline constexpr char kUserCountKey[] = "UserCount";
inline constexpr int kMembersPerKey = 20;
inline constexpr size_t kMaxRuleMessageChars = 399;
inline constexpr size_t kMaxMemberSectionNameChars = 19;

class RuleStore {
  public:
    // The stored rule count: the number of indexes present in the settings file.
    int stored_count() const { return stored_count_; }
    void set_stored_count(int count) { stored_count_ = count; }

    // Reads the rule stored at `index`, as loading takes it: the message ("http://" made the
    // redirect script), the text lower-cased, the member list when there is one (the rule is
    // then enabled). Nothing when [RuleInfo] of that index is missing or does not read back. The
    // category of a type-3 rule is left as stored; the caller resolves it.
    std::optional<Rule> ReadRule(int index) const;

    // Writes the record, the member section (-1 for a disabled rule), the text of types 2 and 4
    // and the message (deleting the stored message of a rule without one, so that it cannot
    // return at the next start). False when a write failed.
    bool WriteRule(const Rule& rule, int index);

    // Writes the member section of `index` (count -1: no list), first naming a new one when
    // [Rules] of that index is empty.
    bool WriteRuleMembers(int index, std::span<const uint32_t> members, int count);

    // Moves the entries of `index` and above one place up, then writes the rule at `index` and
    // counts it.
    bool InsertRuleEntries(const Rule& rule, int index);

    // Deletes the member section of `index` and moves the entries above it one place down,
    // removing the last index's keys.
    bool RemoveRuleEntries(int index);

  private:
    platform::profile::Profile Settings() const;
    // The smallest "Rule%d" whose section has no UserCount key.
    std::string FreeMemberSectionName(const platform::profile::Profile& settings) const;
    // Copies the value of `from` to `to` in one section; a missing or empty value deletes `to`.
    static bool CopyEntry(platform::profile::Profile& settings, const char* section, int from,
                          int to);

    int stored_count_ = 0;
};

}  // namespace engine
