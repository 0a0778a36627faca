#pragma once
// run/<name>.status: the status a service reported last and the id of its process, written by
// the service at every report and by the manager around a start, read by status queries when
// the service's control socket does not answer.

#include <sys/types.h>

#include <string_view>

#include "platform/fs/error.h"
#include "platform/scm/service_status.h"

namespace platform::scm {

struct StatusFileRecord {
    ServiceStatus status;
    pid_t pid = 0;  // 0: the manager is starting the program
};

fs::Error WriteStatusFile(std::string_view name, const StatusFileRecord& record);
// Sets the process id when the record still holds none (the service may have reported already).
fs::Error SetStatusFilePid(std::string_view name, pid_t pid);
// kFileNotFound when the service never ran; kBadDatabase when the file is malformed.
fs::Error ReadStatusFile(std::string_view name, StatusFileRecord* record);

}  // namespace platform::scm
