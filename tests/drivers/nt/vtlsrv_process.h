#pragma once
// Running vtlsrv as the tests' child process and reaching its device.

#include <signal.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "include/capture/device_client.h"
#include "platform/fs/machine_root.h"
#include "platform/process/child_process.h"

namespace driver_test {

using platform::process::ChildProcess;

// A bound on how long a test waits for vtlsrv before it fails; no test relies on it.
inline constexpr std::chrono::seconds kProcessWaitLimit{30};

// Starts vtlsrv from beside the test program, through `wrapper` (a program and its arguments,
// such as setpriv) when given.
inline int StartVtlsrv(ChildProcess& child, const std::vector<std::string>& wrapper = {}) {
    const std::string vtlsrv = platform::fs::BesideExecutable("vtlsrv");
    if (wrapper.empty()) return child.Start(vtlsrv, {});
    std::vector<std::string> args(wrapper.begin() + 1, wrapper.end());
    args.push_back(vtlsrv);
    return child.Start(wrapper.front(), args);
}

// Opens the device once vtlsrv serves it; false when vtlsrv ended first or the bound passed.
inline bool OpenWhenServed(ChildProcess& child, capture::DeviceClient& client) {
    const auto deadline = std::chrono::steady_clock::now() + kProcessWaitLimit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (client.Open(capture::DeviceSocketPath()) == capture::kStatusSuccess) return true;
        if (child.Wait(20) == ChildProcess::WaitResult::kEnded) return false;
    }
    return false;
}

// Asks vtlsrv to stop as the service stop does until the service host controls it, and waits for
// its end; true when it ended by itself with status 0.
inline bool StopVtlsrv(ChildProcess& child) {
    if (!child.ended()) ::kill(child.pid(), SIGTERM);
    if (child.Wait(static_cast<int>(kProcessWaitLimit.count() * 1000)) != ChildProcess::WaitResult::kEnded) {
        child.End();
        child.Wait();
        return false;
    }
    return child.status().exited && child.status().code == 0;
}

}  // namespace driver_test
