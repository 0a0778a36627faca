#include "webext/report_form.h"

#include <locale.h>
#include <stdlib.h>


#include "include/console/report_normalizers.h"
#include "webext/web_date.h"

namespace webext {
namespace {

// How each report of the form starts: the fields its CmdID sets.
struct ReportKind {
    std::uint32_t BreakBy;
    std::uint32_t Flags;
    std::uint32_t Options;
    std::uint32_t SortOrder;
    std::uint32_t ColorBy;
    std::uint32_t TrafficKind;
    std::uint32_t TrafficValue;
};

constexpr std::uint32_t kAllTraffic = 0xFFFFFFFFu;  // TrafficValue -1

// nullopt with the error for CmdIDs that name no report here.
std::optional<ReportKind> KindOf(std::int32_t cmd_id, const FormField* break_by,
                                 std::string* error) {
    switch (cmd_id) {
    case 1: return ReportKind{2, 4, 0xD0000, 3, 5, 1, 0};
    case 2: return ReportKind{2, 6, 0x50000, 3, 5, 1, 0};
    case 3: return ReportKind{3, 0, 0x10000, 1, 1, 1, 0};
    case 4: return ReportKind{0, 4, 0x50000, 3, 1, 1, 0};
    case 5: {
        // Without a BreakBy field the report takes the row of the other values.
        const std::int32_t b = break_by != nullptr ? FieldNumber(*break_by) : -1;
        if (b == 0 || b == 1) return ReportKind{0, 4, 0xD0000, 3, 5, 1, 0};
        return ReportKind{0, 0, 0x850000, 2, 5, 1, 0};
    }
    case 6: return ReportKind{7, 0, 0x10000, 1, 1, 1, 0};
    case 7: return ReportKind{7, 2, 0x10000, 1, 1, 1, 0};
    case 8: return ReportKind{2, 6, 0xD0000, 3, 5, 1, 0};
    case 9: return ReportKind{2, 4, 0xD0000, 3, 5, 1, 0};
    case 10: return ReportKind{9, 4, 0xD0000, 3, 5, 1, 0};
    case 11: return ReportKind{9, 4, 0xD0000, 3, 4, 1, 0};
    case 12: return ReportKind{8, 6, 0x40000, 1, 1, 1, 4};
    case 13: return ReportKind{8, 4, 0x40000, 1, 1, 1, 4};
    case 14: return ReportKind{2, 5, 0x10000, 3, 6, 1, 0};
    case 20: return ReportKind{13, 1, 0x50000, 0, 3, 3, kAllTraffic};
    case 21: *error = "Not implemented"; return std::nullopt;
    case 22:
    case 23: return ReportKind{11, 0, 0xD0000, 0, 1, 1, 0};
    case 24: return ReportKind{12, 0x20000002, 0x70000, 0, 1, 3, kAllTraffic};
    case 25:
    case 26:
    case 27: return ReportKind{12, 0x20000000, 0x70000, 0, 1, 3, kAllTraffic};
    default: *error = "Unknown report type"; return std::nullopt;
    }
}

double FieldFraction(const FormField& field) {
    // The C locale's decimal point, whatever locale the web server runs in.
    static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", nullptr);
    return strtod_l(field.value.c_str(), nullptr, c_locale);
}

void SetOption(console::ReportParams& p, std::uint32_t bit, bool on) {
    p.Options = on ? (p.Options | bit) : (p.Options & ~bit);
}

}  // namespace

std::int32_t FieldNumber(const FormField& field) {
    const long long value = strtoll(field.value.c_str(), nullptr, 10);
    return static_cast<std::int32_t>(value);
}

ReportRequest BuildReportRequest(const std::optional<FormFieldList>& fields,
                                 const LookupSiteFunction& lookup_site) {
    ReportRequest request;
    console::ReportParams& p = request.params;
    p = console::ReportParams{};
    p.TrafficKind = 1;
    p.ColorBy = 5;
    p.Reserved = -1;
    p.Cost = 10.0;
    std::optional<std::uint32_t> node;
    std::string& error = request.error;
    const auto field = [&](const char* name) { return FindFormField(fields, name); };

    const FormField* cmd = field("CmdID");
    std::int32_t cmd_id = 0;
    if (cmd == nullptr) {
        error = "Missing field CmdID";
    } else {
        cmd_id = FieldNumber(*cmd);
        if (const std::optional<ReportKind> kind = KindOf(cmd_id, field("BreakBy"), &error)) {
            p.CmdID = static_cast<std::uint32_t>(cmd_id);
            p.BreakBy = kind->BreakBy;
            p.Flags = kind->Flags;
            p.Options = kind->Options;
            p.SortOrder = kind->SortOrder;
            p.ColorBy = kind->ColorBy;
            p.TrafficKind = kind->TrafficKind;
            p.TrafficValue = kind->TrafficValue;
        }
    }

    if (const FormField* f = field("TrafficType")) {
        const std::int32_t v = FieldNumber(*f);
        if (v == 0) {
            p.ColorBy = 6;
        } else if (v == 1) {
            p.ColorBy = 7;
        } else {
            error = "Unknown Traffic Type value";
        }
    }
    if (const FormField* f = field("Measure")) {
        const std::int32_t v = FieldNumber(*f);
        if (v == 0) p.Flags &= ~1u;
        if (v == 1) p.Flags |= 1u;
        if (v == 2) p.Flags |= 1u | 0x20u;
    }
    if (const FormField* f = field("UserGroup")) {
        const std::int32_t v = FieldNumber(*f);
        p.Flags &= ~8u;
        if (v == 2) p.Flags |= 8u;
        if (v != 0) {
            if (const FormField* groups = field("Groups"); groups != nullptr && FieldNumber(*groups) > 0) {
                node = static_cast<std::uint32_t>(FieldNumber(*groups));
            }
        }
    }
    bool dates_from_fields = false;
    if (const FormField* f = field("Date")) {
        switch (FieldNumber(*f)) {
        case 0: p.Since = -3600; p.Until = 0; break;
        case 1: p.Since = -86400; p.Until = 0; break;
        case 2: p.Since = -604800; p.Until = 0; break;
        case 3: p.Since = -2592000; p.Until = 0; break;
        case 4: dates_from_fields = true; break;
        default: p.Since = 0; p.Until = 0; break;
        }
    }
    if (const FormField* f = field("Traffic")) {
        switch (FieldNumber(*f)) {
        case 1: p.TrafficKind = 5; p.TrafficValue = 3; break;
        case 2: p.TrafficKind = 5; p.TrafficValue = 2; break;
        case 3: p.TrafficKind = 5; p.TrafficValue = 0; break;
        case 4:
            p.TrafficKind = 4;
            if (const FormField* category = field("Category")) {
                p.TrafficValue = static_cast<std::uint32_t>(FieldNumber(*category));
            } else {
                error = "Missing field Category";
            }
            break;
        default: p.TrafficKind = 1; p.TrafficValue = 0; break;
        }
    }
    if (const FormField* f = field("Application")) {
        p.TrafficKind = 3;
        p.TrafficValue = static_cast<std::uint32_t>(FieldNumber(*f));
    }
    SetOption(p, 0x40000, field("ExcludeIntranet") != nullptr);
    SetOption(p, 0x80000, field("ShowMainDestination") != nullptr);
    SetOption(p, 0x200000, field("IncludeBaseline") != nullptr);
    if (field("IncludeBaseline") != nullptr) {
        if (const FormField* baseline = field("Baseline")) {
            p.BaseCode = static_cast<std::uint32_t>(FieldNumber(*baseline));
        } else {
            error = "Missing field Baseline";
        }
    }
    SetOption(p, 0x400000, field("IncludeCost") != nullptr);
    if (field("IncludeCost") != nullptr) {
        if (const FormField* cost = field("Cost")) {
            p.Cost = FieldFraction(*cost);
        } else {
            error = "Missing field Cost";
        }
    }
    if (const FormField* f = field("ColorBy")) p.ColorBy = static_cast<std::uint32_t>(FieldNumber(*f));
    SetOption(p, 0x100000, field("All") != nullptr);
    if (const FormField* f = field("User")) {
        p.NodeID = static_cast<std::uint32_t>(FieldNumber(*f));
    } else if (cmd_id == 6 || cmd_id == 8) {
        error = "Missing field User";
    }
    if (const FormField* f = field("Site")) {
        // A remote site's EndpointID has bit 31 set, so only the binding's own codes are failures.
        const std::int32_t site = lookup_site(f->value.c_str());
        if (site == -1) {
            error = "Vantrel service is not running.";
        } else if (site == -2 || site == -3) {
            error = "Error.";
        } else if (site == 0 && !f->value.empty()) {
            // NodeID 0 would be every site: a site the engine does not know is no report at all.
            error = "Unknown site";
        } else {
            p.NodeID = static_cast<std::uint32_t>(site);
        }
    } else if (cmd_id == 7 || cmd_id == 9) {
        p.NodeID = 0;
    }
    if (const FormField* f = field("ShowName"); f != nullptr && FieldNumber(*f) != 0) p.Flags |= 2u;
    if (const FormField* f = field("BreakBy")) {
        switch (FieldNumber(*f)) {
        case 0: p.BreakBy = 5; break;
        case 1: p.BreakBy = 4; break;
        case 2: p.BreakBy = 2; break;
        case 3: p.BreakBy = 2; p.Flags |= 2u; break;
        default: break;
        }
    }
    if (field("ShowBar") != nullptr) p.BreakBy = 1;
    if (const FormField* f = field("MaxRow")) p.MaxRow = static_cast<std::uint32_t>(FieldNumber(*f));
    if (const FormField* f = field("Style")) p.BaseCode = static_cast<std::uint32_t>(FieldNumber(*f));
    if (const FormField* f = field("SortOrder")) p.SortOrder = static_cast<std::uint32_t>(FieldNumber(*f));

    if (cmd_id == 8 || cmd_id == 9) p.Options |= 0xC0000u;
    if (const FormField* f = field("NetSensor"); f != nullptr && FieldNumber(*f) > 0 && p.BreakBy == 12) {
        console::NormalizePerformance(&p);
    }
    if (p.BreakBy == 11) console::NormalizeMail(&p);
    if (cmd_id == 20) console::NormalizeBandwidth(&p);

    if (dates_from_fields) {
        const FormField* since = field("Since");
        const FormField* until = field("Until");
        std::uint32_t from = 0;
        std::uint32_t to = 0;
        if (since == nullptr) {
            error = "Missing field From";
        } else if ((from = ParseWebDate(since->value.c_str())) == 0) {
            error = "Field From has incorrect number.";
        }
        if (until == nullptr) {
            error = "Missing field To";
        } else if ((to = ParseWebDate(until->value.c_str())) == 0) {
            error = "Field To has incorrect number.";
        }
        if (from != 0 && to != 0 && from >= to) error = "Invalid value in fields From and To";
        p.Since = static_cast<std::int32_t>(from);
        p.Until = static_cast<std::int32_t>(to);
    }

    if (!error.empty()) return request;
    p.NodeCount = node ? 1 : 0;
    std::string text = console::FormatReportParams(p);
    if (node) {
        const std::string id = console::FormatNodeId(*node);
        if (text.size() + id.size() < kReportRequestLimit) text += id;
        p.NodeIds = {*node};
    }
    request.text = std::move(text);
    return request;
}

}  // namespace webext
