#include "engine/services/normalize_report_params.h"

namespace engine {
namespace {

constexpr std::uint32_t kBreakByEvents = 8;
constexpr std::uint32_t kBreakByNetworkMap = 10;
constexpr std::uint32_t kBreakByMail = 11;
constexpr std::uint32_t kBreakByPerformance = 12;
constexpr std::uint32_t kFlagSummaryRow = 0x10;

}  // namespace

void NormalizeReportParams(console::ReportParams* p) {
    switch (p->BreakBy) {
        case kBreakByPerformance:
            if (p->BaseCode < 5 || p->BaseCode > 7) p->BaseCode = 5;
            break;
        case kBreakByNetworkMap:
            if (p->ColorBy != 12 && p->ColorBy != 13) p->ColorBy = 12;
            break;
        case kBreakByMail:
            if (p->BaseCode < 2 || p->BaseCode > 4) p->BaseCode = 2;
            break;
        case kBreakByEvents:
            p->Flags &= ~kFlagSummaryRow;
            break;
        default:
            break;
    }
}

}  // namespace engine
