#include "engine/reports/format_id_name.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "common/user_groups/user_groups.h"
#include "engine/identity/identity_tables.h"

namespace engine {
namespace {

// The buffers the identity tables fill: a user name of 15 characters, a machine or site name of 39.
constexpr int kUserNameSize = 16;
constexpr int kMachineNameSize = 40;
constexpr size_t kLeastGroupNameRoom = 256;
constexpr char kUnknownNode[] = "[???]";

// Letters of code page 1252: A-Z, S, OE and Z with caron, Y with diaeresis, and the accented
// capitals 0xC0-0xDE except the multiplication sign; the small ones likewise, with f with hook,
// the ordinal indicators, micro, sharp s and 0xE0-0xFF except the division sign.
bool IsCapital1252(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || c == 0x8A || c == 0x8C || c == 0x8E || c == 0x9F ||
           (c >= 0xC0 && c <= 0xDE && c != 0xD7);
}

bool IsSmall1252(unsigned char c) {
    return (c >= 'a' && c <= 'z') || c == 0x83 || c == 0x9A || c == 0x9C || c == 0x9E ||
           c == 0xAA || c == 0xB5 || c == 0xBA || c == 0xDF || (c >= 0xE0 && c != 0xF7);
}

unsigned char ToSmall1252(unsigned char c) {
    if (c == 0x9F) return 0xFF;
    if (c == 0x8A || c == 0x8C || c == 0x8E) return static_cast<unsigned char>(c + 0x10);
    if (IsCapital1252(c)) return static_cast<unsigned char>(c + 0x20);
    return c;
}

// A name in capitals only is turned to small letters after its first character.
void SoftenCapitals(std::string& name) {
    int capitals = 0;
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (IsSmall1252(u)) return;
        if (IsCapital1252(u)) ++capitals;
    }
    if (capitals <= 2) return;
    std::transform(name.begin() + 1, name.end(), name.begin() + 1, [](char c) {
        return static_cast<char>(ToSmall1252(static_cast<unsigned char>(c)));
    });
}

std::string GroupName(EndpointID id, size_t size) {
    // Room for more than the caller's buffer, so that the cut below decides what is kept.
    std::string name(std::max(size + 1, kLeastGroupNameRoom), '\0');
    if (!user_groups::GetUserGroupName(id, name.data(), static_cast<int>(name.size()))) return {};
    name.resize(std::strlen(name.c_str()));
    return name;
}

std::string NodeName(EndpointID id) {
    char user_text[kUserNameSize] = {};
    char machine_text[kMachineNameSize] = {};
    if (!Identities().GetIDNames(id, user_text, kUserNameSize, machine_text, kMachineNameSize)) {
        return kUnknownNode;
    }
    std::string user = user_text;
    std::string machine = machine_text;
    SoftenCapitals(user);
    SoftenCapitals(machine);
    if (!user.empty() && !machine.empty()) return user + " [" + machine + "]";
    if (machine.empty()) return user;
    return "[" + machine + "]";
}

}  // namespace

int FormatIDName(EndpointID id, char* buffer, size_t size) {
    if (size == 0) return 0;
    if (buffer == nullptr) return -1;
    std::string text;
    if (id != kNoNode && id != kNoNodeAll) {
        text = IsGroupID(id) ? GroupName(id, size) : NodeName(id);
    }
    const size_t length = std::min(text.size(), size - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return static_cast<int>(length);
}

}  // namespace engine
