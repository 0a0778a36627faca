#pragma once
// The restart program vrrestrt, started when a database reset falls due.

namespace service {

// Starts vrrestrt from beside the running program (never from the program directory, which
// holds data): no arguments, no shell, no inherited descriptor, this process's environment and
// current directory, in a session of its own so it outlives the service's stop; not waited for.
// 0, or the Windows number of the failure (2 when there is no such program).
int StartRestartProgram();

}  // namespace service
