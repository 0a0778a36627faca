#include "console/engine_service.h"

#include <string>

#include "console/console_strings.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/waitable.h"
#include "platform/scm/service_manager.h"
#include "platform/ui/wx/message_box.h"

namespace console {

namespace scm = platform::scm;
namespace rt = platform::runtime;
namespace ui = platform::ui;

namespace {

constexpr std::uint32_t kInitializationFailedText = 1039;
constexpr std::uint32_t kServiceStartedText = 1040;
constexpr std::uint32_t kStartFailedText = 1041;

// The manager keeps a service as its registration: one that is not registered cannot be opened.
std::uint32_t OpenService() {
    std::string program;
    return scm::ServiceProgram(kEngineServiceName, &program);
}

void FailureBox(std::uint32_t code) {
    const std::string text = code != 0 ? ConsoleStringWith(kStartFailedText, static_cast<int>(code))
                                       : ConsoleString(kInitializationFailedText);
    ui::MessageBox(text, "", ui::MB_OK | ui::MB_ICONSTOP);
}

}  // namespace

bool StartEngineService() {
    std::uint32_t code = OpenService();
    if (code != 0) {
        FailureBox(code);
        return false;
    }
    code = scm::StartService(kEngineServiceName);
    if (code == 0) {
        const std::int64_t deadline =
            rt::CurrentClock()->Monotonic() + std::int64_t{kServiceStartWaitMs} * rt::kTicksPerMillisecond;
        scm::ServiceStatus status;
        for (;;) {
            code = scm::QueryServiceStatus(kEngineServiceName, &status);
            if (code != 0 || status.current_state != scm::kServiceStartPending) break;
            if (rt::CurrentClock()->Monotonic() >= deadline) break;
            rt::Sleep(kServicePollMs);
        }
        if (code == 0 && status.current_state == scm::kServiceRunning) {
            ui::MessageBox(ConsoleString(kServiceStartedText), "", ui::MB_OK | ui::MB_ICONINFORMATION);
            return true;
        }
        if (code == 0) {
            code = status.win32_exit_code == scm::kErrorServiceSpecificError ? status.service_specific_exit_code
                                                                              : status.win32_exit_code;
        }
    }
    FailureBox(code);
    return false;
}

std::uint32_t QueryEngineService() {
    if (OpenService() != 0) return 0;
    scm::ServiceStatus status;
    if (scm::QueryServiceStatus(kEngineServiceName, &status) != 0) return 0;
    return status.current_state;
}

}  // namespace console
