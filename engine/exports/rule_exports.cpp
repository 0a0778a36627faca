// The engine library's blocking-rule exports. No exception leaves them: a failure becomes the
// export's failure result.

#include "include/vtldata/rule_exports.h"

#include <cstring>
#include <span>
#include <string_view>

#include "engine/rules/rule_table.h"
#include "include/console/rule_info.h"

namespace {

engine::RuleRecord ToRecord(const QsnRule& rule) {
    engine::RuleRecord record{
        console::RuleInfo::FromBytes(std::span<const uint8_t, console::kRuleInfoSize>(rule.info)),
        rule.message != nullptr ? std::string_view(rule.message) : std::string_view(),
        rule.text != nullptr ? std::string_view(rule.text) : std::string_view()};
    return record;
}

}  // namespace

VTLDATA_EXPORT int32_t QsnGetRuleCount(void) {
    try {
        return engine::Rules().Count();
    } catch (...) {
        return 0;
    }
}

VTLDATA_EXPORT int32_t QsnGetRule(int32_t index, QsnRule* out) {
    try {
        if (out == nullptr) return 0;
        engine::RuleTable& rules = engine::Rules();
        engine::RulesGuard guard(rules.lock());
        const engine::Rule* rule = rules.GetUnlocked(index);
        if (rule == nullptr) return 0;
        const auto bytes = rule->info.ToBytes();
        std::memcpy(out->info, bytes.data(), bytes.size());
        out->message = rule->message.empty() ? nullptr : rule->message.c_str();
        out->text = rule->text.empty() ? nullptr : rule->text.c_str();
        return 1;
    } catch (...) {
        return 0;
    }
}

VTLDATA_EXPORT int32_t QsnAddRule(const QsnRule* rule) {
    try {
        if (rule == nullptr) return -1;
        return engine::Rules().Add(ToRecord(*rule));
    } catch (...) {
        return -1;
    }
}

VTLDATA_EXPORT int32_t QsnSetRule(int32_t index, const QsnRule* rule) {
    try {
        if (rule == nullptr) return -1;
        const engine::RuleRecord record = ToRecord(*rule);
        return engine::Rules().Set(index, &record);
    } catch (...) {
        return -1;
    }
}

VTLDATA_EXPORT int32_t QsnDeleteRule(int32_t index) {
    try {
        return engine::Rules().Delete(index) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

VTLDATA_EXPORT int32_t QsnGetRuleUserList(int32_t index, uint32_t* buffer, int32_t capacity) {
    try {
        return engine::Rules().GetUserList(index, buffer, capacity);
    } catch (...) {
        return 0;
    }
}

VTLDATA_EXPORT int32_t QsnSetRuleUserList(int32_t index, const uint32_t* list, int32_t count) {
    try {
        return engine::Rules().SetUserList(index, list, count) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

VTLDATA_EXPORT int32_t QsnIsTimeBlocked(const uint8_t* bitmap, int32_t hour, int32_t minute) {
    return console::IsTimeBlocked(bitmap, hour, minute) ? 1 : 0;
}
