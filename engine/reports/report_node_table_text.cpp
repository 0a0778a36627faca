// The node table of a text report (BreakBy 3): each report node's address, MAC address, name and
// card maker, sorted by SortOrder.

#include <algorithm>
#include <arpa/inet.h>
#include <cstdio>
#include <map>
#include <string>
#include <strings.h>
#include <vector>

#include "engine/identity/identity_tables.h"
#include "engine/reports/report_flags.h"
#include "engine/reports/report_lock.h"
#include "engine/reports/report_query_context.h"
#include "engine/reports/report_text_layout.h"
#include "engine/reports/report_writer.h"
#include "platform/net/interfaces.h"
#include "platform/profile/profile.h"

namespace engine {
namespace {

namespace text_id {
constexpr unsigned kName = 64;
constexpr unsigned kIp = 71;
constexpr unsigned kMac = 72;
constexpr unsigned kCardMaker = 88;
}  // namespace text_id

// The card makers by the first three bytes of a MAC address.
constexpr char kVendorFile[] = ".\\advendor.ini";
constexpr char kVendorSection[] = "List: MAC Vendor";

// The sort columns of SortOrder.
namespace sort_by {
constexpr uint32_t kAddress = 0;
constexpr uint32_t kMac = 1;
constexpr uint32_t kName = 2;
constexpr uint32_t kMaker = 3;
}  // namespace sort_by

struct NodeLine {
    EndpointID id = 0;
    uint32_t address = 0;  // in network order, as the identity tables keep it
    std::string mac;
    std::string name;
    std::string maker;
};

// Each MAC prefix's maker, looked up once per run.
class VendorNames {
  public:
    const std::string& Maker(const MacAddress& mac) {
        char key[8];
        std::snprintf(key, sizeof key, "%02X%02X%02X", mac[0], mac[1], mac[2]);
        auto found = makers_.find(key);
        if (found == makers_.end()) {
            found = makers_.emplace(key, file_.GetString(kVendorSection, key, "")).first;
        }
        return found->second;
    }

  private:
    platform::profile::Profile file_{kVendorFile};
    std::map<std::string, std::string> makers_;
};

// Compares two lines by the sort column of the report lock's shared state: the comparisons of
// every sort read their column and direction there.
bool Before(const ReportSharedState& state, const NodeLine& a, const NodeLine& b) {
    const NodeLine& x = state.sort_descending ? b : a;
    const NodeLine& y = state.sort_descending ? a : b;
    switch (state.sort_column) {
        case sort_by::kAddress:
            return ntohl(x.address) < ntohl(y.address);
        case sort_by::kMac:
            return x.mac < y.mac;
        case sort_by::kName:
            return strcasecmp(x.name.c_str(), y.name.c_str()) < 0;
        case sort_by::kMaker:
            return strcasecmp(x.maker.c_str(), y.maker.c_str()) < 0;
        default:
            return x.id < y.id;
    }
}

void SortLines(const console::ReportParams& p, std::vector<NodeLine>& lines) {
    if (lines.size() < 2) return;
    const ScopedLock hold(ReportLock());
    ReportSharedState& state = SharedReportState(hold);
    state.sort_column = p.SortOrder;
    state.sort_descending = (p.Flags & report_flag::kDescending) != 0;
    std::stable_sort(lines.begin(), lines.end(),
                     [&state](const NodeLine& a, const NodeLine& b) { return Before(state, a, b); });
}

}  // namespace

bool WriteNodeTableText(ReportQueryContext& context) {
    ReportWriter& writer = *context.writer;
    ReportFieldTexts titles;
    writer.AddColumn("%-20s", kFieldIp);
    SetField(titles, kFieldIp, EngineText(text_id::kIp));
    writer.AddColumn("%-20s", kFieldMac);
    SetField(titles, kFieldMac, EngineText(text_id::kMac));
    writer.AddColumn("%-20s", kFieldUser);
    SetField(titles, kFieldUser, EngineText(text_id::kName));
    writer.AddColumn("%-20s", kFieldAny);
    SetField(titles, kFieldAny, EngineText(text_id::kCardMaker));
    writer.WriteHeader(titles);

    const IdentityTables& ids = Identities();
    VendorNames vendors;
    std::vector<NodeLine> lines;
    lines.reserve(context.report_nodes.size());
    for (const auto& entry : context.report_nodes) {
        NodeLine line;
        line.id = entry.first;
        line.address = ids.GetIDAddress(line.id);
        const MacAddress mac = ids.GetIDMacAddress(line.id);
        char text[24];
        std::snprintf(text, sizeof text, "%02X-%02X-%02X-%02X-%02X-%02X", mac[0], mac[1], mac[2],
                      mac[3], mac[4], mac[5]);
        line.mac = text;
        line.name = NodeName(context, line.id);
        line.maker = vendors.Maker(mac);
        lines.push_back(std::move(line));
    }
    SortLines(context.params, lines);

    for (const NodeLine& line : lines) {
        ReportFieldTexts texts;
        ReportRowRecord record{};
        SetField(texts, kFieldIp, platform::net::FormatIpv4(line.address));
        SetField(texts, kFieldMac, line.mac);
        SetField(texts, kFieldUser, line.name);
        record[kFieldUser] = line.id;
        SetField(texts, kFieldAny, line.maker.empty() ? std::string(" ") : line.maker);
        writer.WriteRow(texts, &record);
    }
    return true;
}

}  // namespace engine
