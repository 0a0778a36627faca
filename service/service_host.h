#pragma once
// vtlsvc, the service "Vtldbase": starts the engine on a thread of its own, writes the engine's
// notices to VTLDATA.log, starts the restart program when a database reset falls due, and stops
// the engine on a stop or shutdown control (SIGTERM counts as shutdown) or a fatal notice.
//
// The engine's callback carries no context, so the host's state is the process's own, as the
// service has one instance per process. The engine's two exports and the process's end are
// hooks, so tests drive the host in-process with a stand-in engine.

#include <cstdint>
#include <functional>

#include "include/vtldata/vtldata.h"
#include "platform/scm/service_dispatcher.h"
#include "platform/scm/service_status.h"

namespace service {

inline constexpr char kServiceName[] = "Vtldbase";
inline constexpr char kLogFileName[] = "VTLDATA.log";
inline constexpr char kRestartProgramName[] = "vrrestrt";

struct HostHooks {
    VtlServInitFunction init = nullptr;
    QsnVtlDataCleanupFunction cleanup = nullptr;
    // Status reports; empty: the scm layer with the handle registered by ServiceMain.
    std::function<bool(const platform::scm::ServiceStatus&)> report;
    // Ends the process after the STOPPED report; empty: _exit with the status.
    std::function<void(int)> end_process;
};

// Sets the hooks and resets the host's state (a new process, as far as the host can tell). Call
// before ServiceMain, with no host thread running.
void InstallHostHooks(HostHooks hooks);

// The program entry: the dispatcher with the one service; 0 when it returns.
int RunServiceProgram();

void ServiceMain(std::uint32_t argc, char** argv);
void ServiceCtrlHandler(std::uint32_t control);
// The engine thread's body: VtlServInit with the callback; its result is the thread's.
std::int32_t EngineThread(StatusCallback callback);
std::int32_t OnEngineNotify(const char* text, std::int32_t type);
void WriteServiceLog(const char* text, const char* file_name);
void LogServiceError(const char* format, std::int32_t number);

// The status record as the host keeps it (for tests).
platform::scm::ServiceStatus CurrentServiceStatus();

}  // namespace service
