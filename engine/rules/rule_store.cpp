#include "engine/rules/rule_store.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "engine/rules/rule_calls.h"

namespace engine {
namespace {

using platform::profile::Error;
using platform::profile::Profile;

// A stored value can hold no line break, so this default tells a missing key from an empty one.
constexpr std::string_view kMissing = "\n";

std::string Key(int index) { return std::to_string(index); }

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A member as written ("%lu") or as an older writer left it (signed): blanks, a sign and
// decimal digits, wrapping at 32 bits, so that values with bit 31 set (addresses whose last
// octet is above 127, remote sites) read back as the number written.
uint32_t ParseMember(std::string_view piece) {
    size_t i = 0;
    while (i < piece.size() && (piece[i] == ' ' || piece[i] == '\t')) ++i;
    bool negative = false;
    if (i < piece.size() && (piece[i] == '-' || piece[i] == '+')) negative = piece[i++] == '-';
    uint32_t number = 0;
    for (; i < piece.size() && piece[i] >= '0' && piece[i] <= '9'; ++i) {
        number = number * 10u + static_cast<uint32_t>(piece[i] - '0');
    }
    return negative ? 0u - number : number;
}

// Appends the members of one key ("12;34;") until `wanted` are held.
void ParseMemberKey(std::string_view text, std::vector<uint32_t>& members, size_t wanted) {
    while (!text.empty() && members.size() < wanted) {
        const size_t end = text.find(';');
        const std::string_view piece = text.substr(0, end);
        if (!piece.empty()) members.push_back(ParseMember(piece));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
}

bool StartsWithHttp(std::string_view text) {
    constexpr std::string_view kScheme = "http://";
    if (text.size() < kScheme.size()) return false;
    for (size_t i = 0; i < kScheme.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != kScheme[i]) return false;
    }
    return true;
}

}  // namespace

std::string RedirectMessage(std::string_view message) {
    if (!StartsWithHttp(message)) return std::string(message);
    std::string script = "<script language=\"javascript\">window.location.replace('";
    script += message;
    script += "');</script>";
    return script;
}

Profile RuleStore::Settings() const { return Profile(RuleCallsSeam().SettingsFile()); }

std::optional<Rule> RuleStore::ReadRule(int index) const {
    const Profile settings = Settings();
    const std::string key = Key(index);

    std::array<uint8_t, console::kRuleInfoSize> bytes{};
    if (!settings.GetStruct(kRuleInfoSection, key, bytes)) return std::nullopt;
    Rule rule;
    rule.info = console::RuleInfo::FromBytes(bytes);

    std::string message = settings.GetString(kRuleMessageSection, key);
    if (message.size() > kMaxRuleMessageChars) message.resize(kMaxRuleMessageChars);
    rule.message = RedirectMessage(message);

    if (rule.info.HasText()) {
        rule.text = Lower(settings.GetString(kRuleTextSection, key));
        rule.info.value = {};
    }

    std::string section = settings.GetString(kRulesSection, key);
    if (section.size() > kMaxMemberSectionNameChars) section.resize(kMaxMemberSectionNameChars);
    if (section.empty()) return rule;  // no list: disabled
    const int count = settings.GetInt(section, kUserCountKey, -1);
    if (count < 0) return rule;
    rule.enabled = true;
    const size_t wanted = static_cast<size_t>(count);
    for (int k = 0; rule.members.size() < wanted; ++k) {
        const std::string text = settings.GetString(section, Key(k), kMissing);
        if (text == kMissing) break;  // the keys ran out: the count is what was read
        ParseMemberKey(text, rule.members, wanted);
    }
    return rule;
}

bool RuleStore::WriteRule(const Rule& rule, int index) {
    Profile settings = Settings();
    const std::string key = Key(index);
    console::RuleInfo stored = rule.info;
    if (stored.HasText()) stored.value = {};  // the text lives in [RuleText]
    if (settings.WriteStruct(kRuleInfoSection, key, stored.ToBytes()) != Error::kSuccess) {
        return false;
    }
    if (!WriteRuleMembers(index, rule.members,
                          rule.enabled ? static_cast<int>(rule.members.size()) : -1)) {
        return false;
    }
    if (rule.info.HasText() &&
        settings.WriteString(kRuleTextSection, key, rule.text) != Error::kSuccess) {
        return false;
    }
    const Error message_written = rule.message.empty()
                                      ? settings.DeleteKey(kRuleMessageSection, key)
                                      : settings.WriteString(kRuleMessageSection, key, rule.message);
    if (message_written != Error::kSuccess) return false;
    if (stored_count_ < index) stored_count_ = index;
    return true;
}

bool RuleStore::WriteRuleMembers(int index, std::span<const uint32_t> members, int count) {
    Profile settings = Settings();
    const std::string key = Key(index);
    std::string section = settings.GetString(kRulesSection, key);
    if (section.size() > kMaxMemberSectionNameChars) section.resize(kMaxMemberSectionNameChars);
    if (section.empty()) {
        section = FreeMemberSectionName(settings);
        if (settings.WriteString(kRulesSection, key, section) != Error::kSuccess) return false;
    }
    bool ok = settings.DeleteSection(section) == Error::kSuccess;
    ok = settings.WriteString(section, kUserCountKey, std::to_string(count)) == Error::kSuccess &&
         ok;
    const size_t n = count < 0 ? 0 : std::min(members.size(), static_cast<size_t>(count));
    for (size_t first = 0; first < n; first += kMembersPerKey) {
        std::string text;
        for (size_t i = first; i < std::min(n, first + kMembersPerKey); ++i) {
            text += std::to_string(members[i]);
            text += ';';
        }
        ok = settings.WriteString(section, Key(static_cast<int>(first / kMembersPerKey)), text) ==
                 Error::kSuccess &&
             ok;
    }
    return ok;
}

std::string RuleStore::FreeMemberSectionName(const Profile& settings) const {
    for (int n = 0;; ++n) {
        std::string name = "Rule" + std::to_string(n);
        if (settings.GetString(name, kUserCountKey, kMissing) == kMissing) return name;
    }
}

bool RuleStore::CopyEntry(Profile& settings, const char* section, int from, int to) {
    const std::string value = settings.GetString(section, Key(from));
    const Error e = value.empty() ? settings.DeleteKey(section, Key(to))
                                  : settings.WriteString(section, Key(to), value);
    return e == Error::kSuccess;
}

bool RuleStore::InsertRuleEntries(const Rule& rule, int index) {
    Profile settings = Settings();
    bool ok = true;
    for (int k = stored_count_ - 1; k >= index; --k) {
        for (const char* section :
             {kRuleInfoSection, kRulesSection, kRuleMessageSection, kRuleTextSection}) {
            ok = CopyEntry(settings, section, k, k + 1) && ok;
        }
    }
    // The new rule gets a member section of its own.
    ok = settings.WriteString(kRulesSection, Key(index), "") == Error::kSuccess && ok;
    ok = WriteRule(rule, index) && ok;
    ++stored_count_;
    return ok;
}

bool RuleStore::RemoveRuleEntries(int index) {
    Profile settings = Settings();
    bool ok = true;
    std::string section = settings.GetString(kRulesSection, Key(index));
    if (section.size() > kMaxMemberSectionNameChars) section.resize(kMaxMemberSectionNameChars);
    if (!section.empty()) ok = settings.DeleteSection(section) == Error::kSuccess;
    for (int k = index + 1;; ++k) {
        if (settings.GetString(kRuleInfoSection, Key(k), kMissing) == kMissing) {
            for (const char* last : {kRuleInfoSection, kRulesSection, kRuleMessageSection}) {
                ok = settings.DeleteKey(last, Key(k - 1)) == Error::kSuccess && ok;
            }
            break;
        }
        for (const char* moved :
             {kRuleInfoSection, kRulesSection, kRuleMessageSection, kRuleTextSection}) {
            ok = CopyEntry(settings, moved, k, k - 1) && ok;
        }
    }
    if (stored_count_ > 0) --stored_count_;
    return ok;
}

}  // namespace engine
