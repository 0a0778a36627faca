#include "engine/reports/report_lock.h"

namespace engine {
namespace {

ReportSharedState& State() {
    static ReportSharedState state;
    return state;
}

}  // namespace

ReportLockSection& ReportLock() {
    static ReportLockSection section;
    return section;
}

ReportSharedState& SharedReportState(const ScopedLock<ReportLockSection>& held) {
    assert(&held.section() == &ReportLock() && "the report lock guards the shared state");
    (void)held;
    return State();
}

}  // namespace engine
