#pragma once
// Where the packet decoder meets the application recognisers (web, news, streams, SOCKS) and the
// access-log sessions: each is called with the facts of one TCP or UDP frame (frame_facts.h) and
// may change them. The decoder holds the connection table's lock while it calls
// RecogniseApplication, RecogniseNewsReply and TrackSession (they reach the frame's entry
// through FrameLock, frame_facts.h), and not while it calls TrackSocks, which looks a node up.
// Inside the connection table's lock they take the URL-session table's and the stream table's
// (always in that order: an evicted session marks its stream inactive inside the URL-session
// table's lock). The calls in force can be replaced (tests); the defaults are the recognisers of
// engine/recognisers and the sessions of this folder.

#include <functional>

namespace engine {

struct FrameFacts;

struct ApplicationCalls {
    // The request and reply lines, news commands and stream registrations of a TCP or UDP
    // payload.
    std::function<void(FrameFacts&)> RecogniseApplication;
    // The group selection reply of a news server (service value 119).
    std::function<void(FrameFacts&)> RecogniseNewsReply;
    // The SOCKS 4 request of a connection on service value 1080.
    std::function<void(FrameFacts&)> TrackSocks;
    // TrackSession: the access-log session of the frame and the entry's packet counters.
    std::function<void(FrameFacts&)> TrackSession;
};

ApplicationCalls& ApplicationSeam();
ApplicationCalls DefaultApplicationCalls();

}  // namespace engine
