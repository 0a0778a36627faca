#pragma once
// The engine's server of WebReportRpc on the endpoint "vtllpc". StartLPC is the body of its
// thread: it empties the login list, starts the web server when the settings ask, and serves
// calls, at most 10 at once, until StopLPC. Only the engine's own uid, root and the web server's
// account ([VTLDATA] WebServerUser, web_page_handover.h) may call: the interface carries
// passwords and has no access check of its own.

#include <sys/types.h>

#include <functional>

namespace engine {

inline constexpr int kWebRpcMaxCalls = 10;

// 0 after a normal stop (or when the engine was stopping before the server listened); 1 when
// the endpoint could not be had, 2 the interface not registered, 3 the listening not started,
// 4 the wait for its end failed. Each failure is logged with its status.
int StartLPC();
// Ends the listening, unregisters the interface, empties the login list and stops the web server
// that StartLPC started.
void StopLPC();

// Which caller uids the next StartLPC admits (tests); empty: the engine's own, root and the web
// server's account.
void SetWebRpcAdmit(std::function<bool(uid_t)> admit);

}  // namespace engine
