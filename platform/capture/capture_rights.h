#pragma once
// The rights of the capture driver's host. It needs CAP_NET_RAW to open a capture socket (the
// socket then also sends, and takes promiscuous mode as a membership, without further rights);
// once its adapter is open it keeps that one capability at most and gives up every other, so that
// nothing else it might be made to do runs with more.

namespace platform::capture {

// Keeps CAP_NET_RAW (when held) as the process's only effective and permitted capability, clears
// the inheritable and ambient sets and, where the process may, the bounding set down to it too.
// 0 or an errno.
int KeepOnlyCaptureRights();

}  // namespace platform::capture
