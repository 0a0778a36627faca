#include "engine/decode/blocking_step.h"

#include <cstring>

#include "engine/actions/block_connection.h"
#include "engine/actions/block_log.h"
#include "engine/actions/blocked_user_notice.h"
#include "engine/actions/http_block_page.h"
#include "engine/rules/rule_table.h"
#include "engine/tables/engine_events.h"

namespace engine {

namespace {

constexpr uint16_t kHttpPort = 80;

bool HasName(const ConnectionEntry& e) {
    return (e.flags & connection_flags::kNameKinds) != 0 && e.name[0] != '\0';
}

// Marks the frame's entry under the table's lock, when its slot still holds the frame's key.
template <typename Change>
void ChangeEntry(FrameFacts& facts, Change change) {
    FrameLock table(facts);
    if (ConnectionEntry* e = FrameEntry(table, facts)) change(*e);
}

}  // namespace

void BlockingStep(const DecoderContext& context, FrameFacts& facts) {
    ConnectionEntry entry;
    {
        FrameLock table(facts);
        const ConnectionEntry* e = FrameEntry(table, facts);
        if (!e || !(e->flags & connection_flags::kBlocked)) return;
        entry = *e;
    }
    const DecoderSettings& s = context.settings;
    const ParsedFrame& f = facts.frame;
    const std::span<const uint8_t> packet(f.network_header, f.end);
    const uint32_t sender = facts.swapped ? entry.id2 : entry.id1;
    const uint32_t other = facts.swapped ? entry.id1 : entry.id2;

    if (facts.get_request && s.send_http_block_message) {
        const bool page_sent = (SendHttpBlockPage(entry, facts.swapped, packet) & 0xFF) != 0;
        if (s.log_blocking) LogBlock(sender, other, kBlockHttp, page_sent);
        if (!page_sent) return;
    } else if (s.send_http_block_message &&
               (entry.subtype == kHttpPort || facts.service_value == kHttpPort) &&
               !(entry.flags & connection_flags::kRequestLineSeen)) {
        // The page can only answer a request line: wait for it.
        return;
    } else {
        capture::HardwareAddress sender_hw;
        std::memcpy(sender_hw.data(), f.src_hw, sender_hw.size());
        int action = 0;
        const bool plain = !HasName(entry) && !s.send_http_block_message;
        if (!BlockConnection(sender, f.kind, sender_hw, packet, &action, plain, facts.url != nullptr)) {
            if (s.log_blocking) LogBlock(sender, other, action, false);
            return;
        }
        if (!(entry.flags & connection_flags::kNoticeSent) ||
            facts.now - entry.noticed_at > s.block_message_interval) {
            if (s.log_blocking) LogBlock(sender, other, action, true);
            ChangeEntry(facts, [&](ConnectionEntry& e) { e.noticed_at = facts.now; });
            // A rule without a message (or one disabled meanwhile) sends the notice without text.
            const std::string message = GetRuleMessage(static_cast<int>(entry.rule_index));
            const std::optional<std::string_view> text =
                message.empty() ? std::nullopt : std::optional<std::string_view>(message);
            if (NotifyBlockedUser(sender, other, text) != 0)
                ChangeEntry(facts, [](ConnectionEntry& e) { e.flags |= connection_flags::kNoticeSent; });
        }
    }
    CountBlock(*facts.table, facts.key, entry.id1, entry.id2, facts.minute);
}

}  // namespace engine
