#pragma once
// A monitor service whose manager answers as a test scripts it and records what it was asked,
// for every test that drives the restart program's service control (the restart program's own,
// and the administration program's).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/scm/service_status.h"
#include "restart/monitor_service/monitor_service.h"

namespace restart_test {

namespace scm = platform::scm;

// A service manager that answers as a test scripts it, and records what it was asked.
class FakeMonitorService : public restart::MonitorService {
public:
    // Open() fails with this number (0: it opens).
    uint32_t open_error = 0;
    scm::ServiceStatus status{.current_state = scm::kServiceRunning};
    // The stop control: refused with this number, or accepted (0).
    uint32_t stop_error = 0;
    // Status queries a stop stays pending for before the service is stopped; -1: for ever.
    int stop_pending_queries = 0;
    uint32_t start_error = 0;
    // Status queries a start stays pending for, and the status the service ends in.
    int start_pending_queries = 0;
    scm::ServiceStatus started{.current_state = scm::kServiceRunning};

    std::vector<std::string> calls;
    int stops = 0;
    int starts = 0;

    uint32_t Open() override {
        calls.push_back("open");
        return open_error;
    }
    uint32_t SendStop(scm::ServiceStatus* out) override {
        calls.push_back("stop");
        ++stops;
        if (stop_error != 0) return stop_error;
        if (status.current_state == scm::kServiceRunning) {
            status.current_state = stop_pending_queries == 0 ? scm::kServiceStopped
                                                             : scm::kServiceStopPending;
        }
        *out = status;
        return 0;
    }
    uint32_t Query(scm::ServiceStatus* out) override {
        calls.push_back("query");
        if (status.current_state == scm::kServiceStopPending && stop_pending_queries > 0 &&
            --stop_pending_queries == 0) {
            status.current_state = scm::kServiceStopped;
        }
        if (status.current_state == scm::kServiceStartPending && --start_pending_left_ <= 0) {
            status = started;
        }
        *out = status;
        return 0;
    }
    uint32_t Start() override {
        calls.push_back("start");
        ++starts;
        if (start_error != 0) return start_error;
        status.current_state = scm::kServiceStartPending;
        start_pending_left_ = start_pending_queries + 1;
        return 0;
    }

private:
    int start_pending_left_ = 0;
};

// A service that is stopped already.
inline FakeMonitorService StoppedService() {
    FakeMonitorService service;
    service.status.current_state = scm::kServiceStopped;
    return service;
}

}  // namespace restart_test
