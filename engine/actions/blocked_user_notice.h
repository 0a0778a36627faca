#pragma once
// The notice a blocked user gets on the screen: through a NetWare server when one knows the
// user's workstation, else through the messenger mailslot of the user's machine.

#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

inline constexpr unsigned kMsgNoticeFrom = 34;    // "From Vantrel on %s: %s"
inline constexpr unsigned kMsgNoticeSender = 97;  // "Vantrel on %s"
// The mailslot write: sender, NUL, recipient, NUL, text (without its NUL), at most this long.
inline constexpr std::size_t kMessengerNoticeLimit = 639;

// Tells the user at the local end of a blocked connection between `a` and `b` (EndpointIDs; the
// site is the remote one, `b` when neither is) that it was blocked: `text`, or message 11 naming
// the site. Nothing when SendBlockMessage is 0. 1 when done or not wanted, else 0.
int NotifyBlockedUser(std::uint32_t a, std::uint32_t b, std::optional<std::string_view> text);

// Writes the notice to the messenger mailslot of `machine_name` at `address` (network byte
// order); a mailslot that cannot be written is logged with its system error. Whether it was
// written.
bool SendMessengerPopup(std::string_view sender, std::uint32_t address, std::string_view machine_name,
                        std::string_view recipient, std::string_view text);

}  // namespace engine
