#pragma once
// The ratings update: once a day the daily expiry asks whether a newer VTLDBASE.RTG is due; the
// update thread asks the ratings server (over HTTP/1.0, as a zip archive, or over the system's
// own TCP exchange, as a plain file), checks what arrives, puts it in place of VTLDBASE.RTG while
// the ratings are locked and reloads the ratings and the rule masks. The answer sets the next
// update time and may name another server. The current file stays in use until a good new one
// has arrived whole.
//
// Settings, section [Ratings] of vtldata.ini: "Enable Updates", "UseHTTP", "Server", "Port",
// "DBOption", "LastUpdate", "NextUpdate".
//
// One update runs at a time, on an engine thread that the engine's stop ends (through the stop
// event, which also cuts a download or a receive short) and waits for.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "platform/fs/error.h"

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
    std::string server_name;           // the HTTP answer's "RtgServer", when it was a server name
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

// The option value of a request: DBOption | (category list version << 8).
std::uint32_t RatingUpdateOption();

// Called by the daily expiry: starts the update thread when updates are enabled, NextUpdate is
// not -1 and lies before now, and no update runs.
void StartRatingUpdate();
// Called by the engine's stop after the stop event is set: waits for a running update's thread.
void StopRatingUpdate();
// Whether an update thread runs (tests).
bool RatingUpdateRunning();

// The update thread's work: up to five counted attempts, 100 seconds on the stop event between
// them; writes LastUpdate, NextUpdate and Server back after an answer of 1 or 2.
void RatingUpdateThread();

// One attempt over the chosen path.
RatingUpdateStatus RunRatingUpdate();

// Puts `new_file` in place of VTLDBASE.RTG of the program directory, as the update does once a
// new file has arrived: checked as a good ratings file (else result 8), replaced and reloaded
// under the ratings lock, with the rule masks recomputed before the lock is released (a failed
// replacement gives 9 and reloads the previous file). 0 when the new ratings are in force.
std::uint32_t ReplaceRatingsFile(const std::string& new_file);

// The step that puts a checked new file in place of the ratings file at `rtg_path`: a copy
// beside it renamed over it, so the file is whole before or after, never half-written. The step
// in force can be replaced (tests inject failures).
using RatingsFileReplaceStep = std::function<platform::fs::Error(const std::string& new_file,
                                                                 const std::string& rtg_path)>;
RatingsFileReplaceStep& RatingsFileReplace();
platform::fs::Error CopyBesideAndRename(const std::string& new_file, const std::string& rtg_path);

}  // namespace engine
