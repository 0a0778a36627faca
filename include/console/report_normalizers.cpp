#include "include/console/report_normalizers.h"

namespace console {
namespace {

constexpr std::uint32_t kBreakByEvents = 8;
constexpr std::uint32_t kBreakByNetworkMap = 10;
constexpr std::uint32_t kBreakByMail = 11;
constexpr std::uint32_t kBreakByPerformance = 12;
constexpr std::uint32_t kFlagSummaryRow = 0x10;

}  // namespace

void NormalizePerformance(ReportParams* params) {
    if (params->BreakBy != 12) return;
    params->Options = (params->Options & ~0x200000u) | 0x70000u;
    params->Flags |= 0x20000040u;
    if (params->BaseCode == 5) {
        params->Options &= ~(0x80000u | 0x200000u);
    } else if (params->BaseCode == 6) {
        params->Options |= 0x80000u;
        params->Flags &= ~0x20000000u;
    }
    switch (params->SortOrder) {
    case 0: case 1: case 2: case 3: case 4: case 5: case 90:
        params->Flags &= ~4u;
        break;
    case 10: case 20: case 21: case 30: case 40: case 50: case 60: case 70: case 80:
        params->Flags |= 4u;
        break;
    default:
        break;
    }
}

void NormalizeMail(ReportParams* params) {
    if (params->BreakBy != 11) return;
    params->ColorBy = 1;
    params->Flags &= ~2u;
    if (params->SortOrder <= 2) {
        params->Flags &= ~4u;
    } else if (params->SortOrder <= 6) {
        params->Flags |= 4u;
    }
}

void NormalizeBandwidth(ReportParams* params) {
    params->ColorBy = 3;
    params->BreakBy = 13;
    params->Flags = (params->Flags & ~(2u | 4u)) | 0x10u;
    params->BaseCode = 0;
    params->SortOrder = 0;
}

void NormalizeReportParams(ReportParams* p) {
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

}  // namespace console
