#include "engine/rules/resolve_connection.h"

#include <cstring>
#include <string_view>

#include "engine/rules/rule_calls.h"
#include "engine/rules/rule_evaluation.h"
#include "engine/rules/rule_masks.h"
#include "engine/tables/connection_table.h"

namespace engine {
namespace {

namespace flag = connection_flags;

bool IsIpx(uint16_t type) { return type == frame_kind::kIpx || type == frame_kind::kSpx; }

struct Ids {
    uint32_t id1;
    uint32_t id2;
};

// The ends' EndpointIDs by what the decoder learned of the connection.
Ids LookUpIds(const ConnectionEntry& e, PreloadCache* cache) {
    const RuleCalls& calls = RuleCallsSeam();
    const uint32_t flags = e.flags;
    const std::string_view name(e.name, strnlen(e.name, sizeof e.name));
    const bool named = (flags & flag::kNameKinds) != 0 && !name.empty();
    const bool socks3 = ((flags & flag::kSocksStateMask) >> flag::kSocksStateShift) == 3;
    const bool name_is_end1 = (flags & flag::kNameIsEnd1) != 0;
    const auto by_name = [&] {
        return (flags & flag::kNewsGroupName) != 0 ? calls.GetNewsGroupID(name)
                                                   : calls.GetSiteID(name, cache);
    };
    const auto node = [&](uint32_t address, const uint8_t* mac) {
        return calls.GetNodeIDCached(address, mac, cache);
    };

    Ids ids{e.id1, e.id2};
    // A completed SOCKS request: the SOCKS tracker gave the proxy's end (end 1 with 0x100000, else
    // end 2) the ID of the requested site, which it keeps; the client's end is looked up. The
    // name field then holds the request bytes, not a name, so it is never looked up.
    if (socks3) {
        if (name_is_end1) {
            ids.id2 = node(e.address2, e.hw_address2);
        } else {
            ids.id1 = node(e.address1, e.hw_address1);
        }
        return ids;
    }

    if (named && name_is_end1) {
        ids.id1 = by_name();
    } else if (IsIpx(e.type)) {
        ids.id1 = calls.GetIPXNodeID(e.hw_address1, e.address1);
    } else {
        ids.id1 = node(e.address1, e.hw_address1);
    }

    if (named && !name_is_end1) {
        ids.id2 = by_name();
    } else if (IsIpx(e.type)) {
        ids.id2 = calls.GetIPXNodeID(e.hw_address2, e.address2);
    } else {
        ids.id2 = node(e.address2, e.hw_address2);
    }
    return ids;
}

}  // namespace

void ResolveConnection(ConnectionTable& table, int32_t slot, bool resolve_ids, const char* url,
                       PreloadCache* cache) {
    const RuleCalls& calls = RuleCallsSeam();
    if (slot < 0) return;

    ConnectionEntry e;
    {
        ConnectionTable::Locked locked(table);
        if (slot >= locked.capacity()) return;
        e = locked.entry(slot);
    }
    const ConnectionKey key = KeyOfEntry(e);

    Ids ids{e.id1, e.id2};
    if (resolve_ids) ids = LookUpIds(e, cache);

    const uint32_t time_mask = GetTimeRuleMask();
    uint32_t mask = time_mask;
    if (mask != 0) mask &= calls.CachedRuleMask(ids.id2) & calls.CachedRuleMask(ids.id1);

    const uint16_t port = e.subtype != 0 ? e.subtype : e.service_port;
    uint32_t rule_index = e.rule_index;
    int verdict = kNoRuleMatched;
    if (mask != 0) {
        verdict = EvaluateRules(ids.id1, ids.id2, e.type, port, e.flags, mask, &rule_index);
    }
    const uint32_t keyword_mask = GetUrlRuleMask() & time_mask;
    if (verdict != kRuleAllowed && url != nullptr && keyword_mask != 0) {
        const int r = EvaluateUrlRules(ids.id1, ids.id2, url, &rule_index, keyword_mask);
        if (r != kNoRuleMatched) verdict = r;
    }
    const uint32_t now = calls.TimeNow();

    ConnectionTable::Locked locked(table);
    ConnectionEntry& entry = locked.entry(slot);
    if (!ConnectionTableTraits::Matches(entry, key)) return;  // the slot holds another key now
    entry.id1 = ids.id1;
    entry.id2 = ids.id2;
    entry.flags = (entry.flags & ~flag::kNoticeSent) | flag::kToBeWritten;
    if (verdict == kRuleBlocked) {
        entry.flags |= flag::kBlocked;
    } else {
        entry.flags &= ~flag::kBlocked;
    }
    entry.rule_mask = mask;
    entry.rule_index = rule_index;
    entry.resolved_at = now - 1;
}

}  // namespace engine
