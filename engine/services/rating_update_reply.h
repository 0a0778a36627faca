#pragma once
// What the ratings update and its server exchange: the results of an attempt, the 60-byte TCP
// request, the reply header read as it arrives, and the check of a server name that an answer
// carries. Plain code without sockets or files, so a fuzz target reads the same bytes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace engine {

// The results of one attempt: 1, 2, 4 and 5 come from the server, the others from the engine.
enum RatingUpdateResult : std::uint32_t {
    kUpdateNewFile = 1,         // a new ratings file follows
    kUpdateNoChange = 2,
    kUpdateInvalidRequest = 4,  // the server refused the request
    kUpdateTryAgain = 5,        // not counted as an attempt
    kUpdateNetworkFailed = 6,   // no server, a network error or a failed download
    kUpdateClosedEarly = 7,
    kUpdateInvalidReply = 8,
    kUpdateWriteFailed = 9,     // writing or copying the new file failed
    kUpdateUnzipFailed = 10,
};

// What one attempt learned: the reply header's fields and the result.
struct RatingUpdateStatus {
    std::uint32_t result = 0;
    std::uint32_t file_size = 0;       // bytes of the file after a TCP reply of result 1
    std::uint32_t next_update = 0;     // DBTime
    std::uint32_t server_address = 0;  // IPv4 in network order, 0: no change
};

// The TCP exchange.
inline constexpr char kRatingUpdateMagic[] = "VTLUpdateRating";
inline constexpr std::size_t kRatingUpdateMagicSize = 16;
inline constexpr std::size_t kRatingUpdateRequestSize = 60;
inline constexpr std::size_t kRatingReplyHeaderSize = 36;
// A header shorter than this carries no result.
inline constexpr std::size_t kRatingReplyShortestHeader = 24;
// The new file arrives in pieces of at most this many bytes.
inline constexpr std::size_t kRatingFilePieceSize = 1400;

// The 60-byte request: the magic, its length, LastUpdate, the option, and 32 bytes that the
// ratings server defines, sent as zeros.
std::array<std::uint8_t, kRatingUpdateRequestSize> EncodeRatingUpdateRequest(std::uint32_t last_update,
                                                                          std::uint32_t option);

// Reads a TCP reply header as it arrives. The first 20 bytes come first; the magic is checked
// once 16 are in; the length field then says how long the header is. A header longer than 36
// bytes has its first 36 taken and the rest read and dropped; fields beyond a shorter header
// read 0.
class RatingReplyHeader {
  public:
    enum class Step { kMore, kInvalid, kDone };

    // Bytes to receive before the header can go on (never more than the header still needs).
    std::size_t Wanted() const;
    // Takes at most Wanted() bytes (more is a caller's fault and is refused as kInvalid).
    Step Add(std::span<const std::uint8_t> bytes);
    // Whether the magic was wrong (as opposed to a length that holds no result).
    bool BadMagic() const { return bad_magic_; }
    // The fields, once Add answered kDone.
    const RatingUpdateStatus& Status() const { return status_; }

  private:
    std::array<std::uint8_t, kRatingReplyHeaderSize> bytes_{};
    std::uint64_t received_ = 0;
    std::uint64_t length_ = 0;  // 0 until 20 bytes are in
    bool bad_magic_ = false;
    bool failed_ = false;
    bool done_ = false;
    RatingUpdateStatus status_;
};

// A server name that may go into the URL and the settings file: a host name or dotted address
// (letters, digits, "-" and "."), optionally followed by ":" and a port.
bool IsRatingServerName(std::string_view text);

}  // namespace engine
