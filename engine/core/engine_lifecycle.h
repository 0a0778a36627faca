#pragma once
// The engine's start and stop behind the exports: QsnVtlDataInit, QsnVtlDataCleanup and
// VtlServInit do nothing but call these.

#include "include/vtldata/vtldata.h"

namespace engine {

// QsnVtlDataInit: 1 when the engine started, 0 otherwise; returns when the start-up thread has
// done its start.
int StartEngine(EngineInitBlock* block);

// QsnVtlDataCleanup: stops the engine and returns once it has shut down; returns at once before a
// start, after a shutdown, on a second call, and on one of the engine's own threads.
void StopEngine();

// VtlServInit: 1 when started, -1 when started without subnets, 0 when the start failed.
int ServeInit(StatusCallback callback);

// Whether a start-up thread was created, and whether it has finished its shutdown.
bool EngineStarted();
bool ShutdownCompleted();

// Back to the state after load, so a test can start the engine again in the same process. Only
// once the previous run has shut down and its threads have ended.
void ResetEngineForTests();

}  // namespace engine
