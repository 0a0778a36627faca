#include "engine/services/rule_requests.h"

#include <algorithm>
#include <array>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "engine/rules/rule.h"
#include "engine/rules/rule_table.h"
#include "engine/services/console_connection.h"
#include "engine/services/reply_stream.h"
#include "engine/services/request_frames.h"
#include "include/console/console_request.h"

namespace engine {
namespace {

using console::ConsoleRequest;

// The rule block: the RuleInfo and four bytes the console neither fills nor reads.
constexpr std::size_t kRuleBlockSize = console::kRuleInfoSize + 4;
// Room a count or member token needs, "%X" of 32 bits and its end.
constexpr std::size_t kTokenRoom = 9;

constexpr char kAck[] = "ACK";  // sent with its NUL, without the empty frame

struct RuleCopy {
    std::array<std::uint8_t, console::kRuleInfoSize> info{};
    std::string message;
    std::string text;  // sent for the text types only
    std::vector<std::uint32_t> members;
};

bool SendAck(ConsoleConnection& connection) {
    return SendFrame(connection, std::string_view(kAck, sizeof kAck), false);
}

// "%X" with its NUL, then the empty frame.
int ReplyNumber(ConsoleConnection& connection, std::uint32_t value) {
    return SendFrame(connection, HexItem(value, '\0'), true) ? 0 : kCloseWithoutReply;
}

// A text with its NUL, in a frame of its own when it does not fit in what is left. A text
// longer than a whole frame is cut so that it fits one with its NUL: the console reads every
// text whole from one frame.
bool PutWholeText(ReplyStream& out, std::string_view text) {
    return out.PutText(text.substr(0, console::kReplyDataLimit - 1));
}

// The rules, their texts and members as they stand, taken under the rules lock. The reply is
// sent from the copy after the lock is left: the decoder needs the lock to evaluate rules, and
// a console that stops reading must not hold up the analysis.
int CopyRules(std::vector<RuleCopy>* copies) {
    RuleTable& rules = Rules();
    RulesGuard guard(rules.lock());
    const int count = static_cast<int>(rules.rules().size());
    copies->reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const Rule* rule = rules.GetUnlocked(i);
        if (rule == nullptr) return console::kServerFailure;
        RuleCopy copy;
        copy.info = rule->info.ToBytes();
        copy.message = rule->message;
        if (rule->info.HasText()) copy.text = rule->text;
        copy.members = rule->members;
        copies->push_back(std::move(copy));
    }
    return 0;
}

// Whether the settings file can keep the text: it refuses line breaks (a NUL never gets this
// far, the texts being read up to theirs).
bool StorableText(std::string_view text) { return text.find_first_of("\r\n") == std::string_view::npos; }

// The parts of AddRule and SetRule after the index, read whole before anything is stored.
struct RuleParts {
    console::RuleInfo info;
    std::string message;
    std::string text;
    std::vector<std::uint32_t> members;
};

int ReadRuleParts(RequestFrames& frames, RuleParts* parts) {
    const std::uint8_t* block = nullptr;
    if (const int error = frames.NeedData(); error != 0) return error;
    if (const int error = frames.Take(kRuleBlockSize, &block); error != 0) return error;
    parts->info = console::RuleInfo::FromBytes(
        std::span<const std::uint8_t, console::kRuleInfoSize>(block, console::kRuleInfoSize));
    // The console keeps a pointer of its own to the text in the value field of the text types.
    if (parts->info.HasText()) parts->info.value = {};

    std::string message;
    if (const int error = frames.NeedData(); error != 0) return error;
    if (const int error = frames.Text(console::kMaxFrameSize, &message); error != 0) return error;
    parts->message = RedirectMessage(message);

    if (const int error = frames.NeedData(); error != 0) return error;
    if (const int error = frames.Text(console::kMaxFrameSize, &parts->text); error != 0) return error;
    if (parts->info.HasText() == parts->text.empty()) return console::kRequestMalformed;

    std::uint32_t count = 0;
    if (const int error = frames.Token(&count); error != 0) return error;
    // The members are kept as they arrive, not in an array of the announced size: a peer that
    // announces four billion gets no more memory than the members it really sends.
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t member = 0;
        if (const int error = frames.Token(&member); error != 0) return error;
        parts->members.push_back(member);
    }
    return 0;
}

int ChangeRule(ConsoleConnection& connection, std::span<std::uint8_t> data, ConsoleRequest request) {
    if (!SendAck(connection)) return kCloseWithoutReply;
    RequestFrames frames(connection, data, console::RequestCode(request), true);

    const std::uint8_t* index_bytes = nullptr;
    if (const int error = frames.NeedData(); error != 0) return error;
    if (const int error = frames.Take(4, &index_bytes); error != 0) return error;
    const auto index = static_cast<int>(console::LoadU32Be(index_bytes));

    RuleTable& rules = Rules();
    if (request == ConsoleRequest::DeleteRule) {
        if (!rules.Delete(index)) return console::kServerFailure;
        return ReplyNumber(connection, 0);
    }

    RuleParts parts;
    try {
        if (const int error = ReadRuleParts(frames, &parts); error != 0) return error;
    } catch (const std::bad_alloc&) {
        return console::kServerOutOfMemory;
    }

    // A text the settings file cannot keep would leave the rule stored in part: it is refused
    // before anything is stored.
    if (!StorableText(parts.message) || !StorableText(parts.text)) return console::kServerFailure;

    const RuleRecord record{parts.info, parts.message, parts.text};
    int stored = -1;
    {
        // One hold over the change and the member list, so the list lands on the rule the
        // change left at `stored` (a changed allow flag moves a rule).
        RulesGuard guard(rules.lock());
        stored = request == ConsoleRequest::AddRule ? rules.Add(record) : rules.Set(index, &record);
        if (stored < 0) return console::kServerFailure;
        if (!rules.SetUserList(stored, parts.members.data(), static_cast<int>(parts.members.size()))) {
            return console::kServerFailure;
        }
    }
    return ReplyNumber(connection, static_cast<std::uint32_t>(stored));
}

}  // namespace

int GetRules(ConsoleConnection& connection, std::span<std::uint8_t>) {
    std::vector<RuleCopy> copies;
    try {
        if (const int error = CopyRules(&copies); error != 0) return error;
    } catch (const std::bad_alloc&) {
        return console::kServerOutOfMemory;
    }

    ReplyStream out(connection);
    out.Put(HexItem(static_cast<std::uint32_t>(copies.size()), ':'));
    for (const RuleCopy& rule : copies) {
        std::array<std::uint8_t, kRuleBlockSize> block{};  // the last four bytes stay zero
        std::copy(rule.info.begin(), rule.info.end(), block.begin());
        out.Put(block);
        PutWholeText(out, rule.message);
        PutWholeText(out, rule.text);
        out.Reserve(kTokenRoom);
        out.Put(HexItem(static_cast<std::uint32_t>(rule.members.size()), ':'));
        for (const std::uint32_t member : rule.members) {
            out.Reserve(kTokenRoom);
            out.Put(HexItem(member, ','));
        }
    }
    out.Finish();
    return out.failed() ? kCloseWithoutReply : 0;
}

int AddRule(ConsoleConnection& connection, std::span<std::uint8_t> data) {
    return ChangeRule(connection, data, ConsoleRequest::AddRule);
}

int SetRule(ConsoleConnection& connection, std::span<std::uint8_t> data) {
    return ChangeRule(connection, data, ConsoleRequest::SetRule);
}

int DeleteRule(ConsoleConnection& connection, std::span<std::uint8_t> data) {
    return ChangeRule(connection, data, ConsoleRequest::DeleteRule);
}

int ApplyRules(ConsoleConnection& connection, std::span<std::uint8_t>) {
    if (!SendAck(connection)) return kCloseWithoutReply;
    SetRulesChanged();
    return ReplyNumber(connection, 0);
}

}  // namespace engine
