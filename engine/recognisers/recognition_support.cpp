#include "engine/recognisers/recognition_support.h"

#include <cctype>

#include "engine/core/connection_tables_seam.h"

namespace engine {

bool StartsWithNoCase(const uint8_t* at, const uint8_t* end, std::string_view text) {
    if (at > end || static_cast<size_t>(end - at) < text.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (std::tolower(at[i]) != std::tolower(static_cast<unsigned char>(text[i]))) return false;
    }
    return true;
}

bool NameDiffers(const ConnectionEntry& entry, std::string_view name) {
    for (size_t i = 0; i < name.size(); ++i) {
        if (i >= sizeof entry.name) return true;
        if (std::tolower(static_cast<unsigned char>(entry.name[i])) !=
            std::tolower(static_cast<unsigned char>(name[i])))
            return true;
    }
    return false;
}

ConnectionEntry* StartAfresh(ConnectionTable::Locked& table, FrameFacts& facts) {
    const int32_t slot = table.Insert(facts.key);
    if (slot < 0) return nullptr;
    facts.slot = slot;
    ConnectionEntry& entry = table.entry(slot);
    entry.type = facts.app_type;
    entry.subtype = facts.app_subtype;
    return &entry;
}

void RegisterStream(FrameFacts& facts, uint16_t stream_kind) {
    facts.request = true;
    facts.app_type = kStreamType;
    facts.app_subtype = stream_kind;
    StreamTable::Locked streams(Tables().streams());
    const int32_t slot = streams.FindOrInsert({facts.key.address1, facts.key.address2});
    if (slot < 0) return;
    StreamEntry& stream = streams.entry(slot);
    stream.type = kStreamType;
    stream.stream_kind = stream_kind;
    stream.active = 1;
    facts.stream_slot = slot;
}

}  // namespace engine
