#pragma once
// The access-log sessions: one UrlConnection per pair of addresses and ports follows what one
// client fetched from one server (a URL, or a mail's sender and recipients) and hands it to the
// access log as one row when the session ends (both FINs), changes subject (a SYN, a new URL, a
// new mail transaction), is evicted, idles for more than 300 seconds, or the engine stops. The
// same step keeps the connection entry's packet, payload and retransmission counters.
//
// Every change of a session happens under the URL connection table's lock, which the flushes
// hold while they write, so no row is written half updated. The frames of one session reach one
// analysis thread. The step runs under the connection table's lock (the decoder's for the frame)
// and takes the URL connection table's inside it. A session's ends are the IDs the connection
// entry holds; only where it holds none that stand for them (a new entry, a hand-over, a news
// group or SOCKS name) are they looked up, with both table locks let go meanwhile.

#include <cstdint>

namespace engine {

struct FrameFacts;
struct UrlConnection;
class UrlConnectionTable;

inline constexpr uint32_t kSessionIdleSeconds = 300;

// TrackSession: one TCP or UDP frame, after the recognisers. UDP frames only add to an
// existing session.
void TrackSession(FrameFacts& facts, UrlConnectionTable& sessions);
void TrackSession(FrameFacts& facts);

// Writes the session's row when something is pending; false only when the access log refused
// or failed it. Called with the table's lock held.
bool FlushSession(UrlConnection& session);

// Flushes every session idle for more than 300 seconds before `now` (the statistics update's
// minute).
void FlushIdleSessions(UrlConnectionTable& sessions, uint32_t now);
void FlushIdleSessions(uint32_t now);

// Flushes every pending session (the engine's stop, before the access log closes).
void FlushAllSessions(UrlConnectionTable& sessions);
void FlushAllSessions();

// Makes FlushSession the table's eviction hook.
void InstallSessionFlush(UrlConnectionTable& sessions);

// The engine's URL connection table, its eviction hook installed.
UrlConnectionTable& EngineSessions();

}  // namespace engine
