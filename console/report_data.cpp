#include "console/report_data.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "console/console_state.h"
#include "console/report_parsers.h"
#include "console/report_socket.h"
#include "console/server_errors.h"
#include "console/traffic_type_list.h"
#include "include/console/next_token.h"
#include "include/console/report_normalizers.h"
#include "platform/net/host_resolution.h"

namespace console {
namespace {

constexpr std::uint32_t kRemoteBit = 0x80000000u;
constexpr char kSitesWord[] = "Sites";

int SiteHexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A whole token of hexadecimal digits (at least one), wrapping beyond 32 bits.
bool SiteHex(const char* token, std::uint32_t* value) {
    if (*token == '\0') return false;
    std::uint32_t v = 0;
    for (const char* p = token; *p != '\0'; ++p) {
        const int digit = SiteHexDigit(*p);
        if (digit < 0) return false;
        v = v << 4 | static_cast<std::uint32_t>(digit);
    }
    *value = v;
    return true;
}

template <typename T>
std::unique_ptr<VTLReportData> MakeReportData() {
    return std::unique_ptr<VTLReportData>(new (std::nothrow) T());
}

constexpr ReportDataClass kTT{"TTReportData", &MakeReportData<TTReportData>};
constexpr ReportDataClass kTL{"TLReportData", &MakeReportData<TLReportData>};
constexpr ReportDataClass kUrl{"UrlReportData", &MakeReportData<UrlReportData>};
constexpr ReportDataClass kSmtp{"SmtpReportData", &MakeReportData<SmtpReportData>};
constexpr ReportDataClass kPD{"PDReportData", &MakeReportData<PDReportData>};
// The IP table, the per-interval tables, the events and the network map have their classes in
// the category list and report parsers' work; until then these kinds make no object.
constexpr ReportDataClass kIP{"IPReportData", nullptr};
constexpr ReportDataClass kByX{"ByXReportData", nullptr};
constexpr ReportDataClass kEvent{"EventReportData", nullptr};
constexpr ReportDataClass kBN{"BNReportData", nullptr};

// By BreakBy, 0 to 13.
constexpr const ReportDataClass* kReportDataClasses[] = {
    nullptr, &kTT, &kTT, &kIP, &kByX, &kByX, &kTL, &kUrl, &kEvent, &kByX, &kBN, &kSmtp, &kPD, &kTL,
};

}  // namespace

bool IsSameNode(std::uint32_t a, std::uint32_t b) {
    if ((a & kRemoteBit) != 0 || (b & kRemoteBit) != 0) return a == b;
    return (a & 0xFFFF) == (b & 0xFFFF);
}

std::int32_t PackVolume(std::uint64_t count) {
    if (count <= 0x7FFFFFFFu) return static_cast<std::int32_t>(count);
    return -static_cast<std::int32_t>(std::min<std::uint64_t>(count >> 20, 0x7FFFFFFFu));
}

std::size_t VTLReportData::NodeHash::operator()(std::uint32_t id) const {
    // Local ids of one machine must meet in one bucket.
    return (id & kRemoteBit) != 0 ? std::hash<std::uint32_t>()(id) : std::hash<std::uint32_t>()(id & 0xFFFF);
}

VTLReportData::VTLReportData() : by_id_(17), by_node_(17), alive_(std::make_shared<int>(0)) {}

VTLReportData::~VTLReportData() {
    if (counted_ && !completed_) {
        // Started and never completed: completes with 10057 to no owner.
        completed_ = true;
        counted_ = false;
        --TheConsoleState().runningReports;
    }
    ReleaseSocket();
}

void VTLReportData::ReleaseSocket() {
    if (!socket_) return;
    if (socket_->Detach()) {
        socket_.release();  // deletes itself when its handler returns
    } else {
        socket_.reset();
    }
}

bool VTLReportData::Start() {
    const ReportDataClass* cls = ReportDataClassFor(params_.BreakBy);
    if (cls == nullptr || std::strcmp(cls->name, ClassName()) != 0) return false;
    Reset();
    if (!counted_) {
        counted_ = true;
        ++TheConsoleState().runningReports;
    }
    socket_.reset(new (std::nothrow) CReportSocket(this));
    if (!socket_) {
        OnComplete(kResultOutOfMemory);
        return false;
    }
    const std::weak_ptr<int> alive = alive_;
    const bool started = socket_->Start();
    if (alive.expired()) return false;  // the owner let the object go on the failure
    if (!started) {
        ReleaseSocket();
        return false;
    }
    return true;
}

void VTLReportData::Reset() {
    ReleaseSocket();
    sites_.clear();
    sites_.shrink_to_fit();
    by_id_.clear();
    by_node_.clear();
    class_map_.clear();
    class_map_.shrink_to_fit();
    site_count_ = 0;
    sites_read_ = 0;
    sites_counted_ = false;
    reply_class_count_ = 0;
    echo_fields_read_ = false;
    echo_ids_read_ = 0;
    completed_ = false;
}

std::uint32_t VTLReportData::GetClassCount() const {
    if (!fixed_classes_) return reply_class_count_;
    switch (params_.ColorBy) {
        case 1:
            return 1;
        case 2:
            return 2;
        case 3:
            return static_cast<std::uint32_t>(TheTrafficTypeList().Count());
        case 4:
            return 128;
        case 5:
            return 4;
        default:
            return params_.ColorBy >= 8 && params_.ColorBy <= 14 ? 3 : 0;
    }
}

void VTLReportData::OnComplete(int code) {
    if (completed_) return;
    completed_ = true;
    if (counted_) {
        counted_ = false;
        --TheConsoleState().runningReports;
    }
    // The owner may delete the object: nothing of it is touched behind this call.
    if (owner_ != nullptr) owner_->OnReportDone(this, code);
}

bool VTLReportData::ParseReply(const char*, unsigned, bool) { return false; }

int VTLReportData::CheckEcho(std::string_view text) {
    std::size_t pos = 0;
    if (!echo_fields_read_) {
        ReportParams echo;
        const ReportParamsScan scan = ParseReportParams(text, &echo);
        if (scan.fields < kReportParamsFields) return kResultBadFormat;
        // The ids are counted, not kept: they are not compared, and so no count the reply
        // announces makes the object allocate.
        echo_ = std::move(echo);
        echo_fields_read_ = true;
        echo_ids_read_ = 0;
        params_.Since = echo_.Since;
        params_.Until = echo_.Until;
        params_.Flags = echo_.Flags;
        pos = scan.end;
    }
    std::uint32_t id = 0;
    while (echo_ids_read_ < echo_.NodeCount && ParseNodeId(text, &pos, &id)) ++echo_ids_read_;
    if (echo_ids_read_ < echo_.NodeCount) {
        // The ids go on in the next frame; anything but blanks here is not an id.
        return OnlyBlanksFrom(text, pos) ? kResultIncomplete : kResultBadFormat;
    }
    if (pos < text.size()) return kResultBadFormat;
    const ReportParams& p = params_;
    const ReportParams& e = echo_;
    const bool same = p.Options == e.Options && p.TrafficKind == e.TrafficKind && p.TrafficValue == e.TrafficValue &&
                      p.NodeID == e.NodeID && p.BreakBy == e.BreakBy && p.SortOrder == e.SortOrder &&
                      p.ColorBy == e.ColorBy && p.Reserved == e.Reserved && p.BaseCode == e.BaseCode &&
                      p.BaseDate == e.BaseDate && p.NodeCount == e.NodeCount;
    return same ? kResultSuccess : kResultBadFormat;
}

bool VTLReportData::ParseSites(char** cursor, std::size_t* remaining) {
    const int code = ReadSites(cursor, remaining);
    if (code == kResultOutOfMemory) OnComplete(code);
    return code == kResultSuccess;
}

int VTLReportData::ReadSites(char** cursor, std::size_t* remaining) {
    constexpr std::size_t kWord = sizeof kSitesWord - 1;
    if (*remaining >= kWord && std::memcmp(*cursor, kSitesWord, kWord) == 0) {
        // "Sites" and its separator.
        const std::size_t skip = std::min<std::size_t>(kWord + 1, *remaining);
        *cursor += skip;
        *remaining -= skip;
        char* token = nullptr;
        std::uint32_t count = 0;
        if (NextToken(cursor, remaining, &token) <= 0 || !SiteHex(token, &count)) return kResultBadFormat;
        sites_.clear();
        by_id_.clear();
        by_node_.clear();
        if (count > kMaxReportSites) return kResultOutOfMemory;
        try {
            sites_.assign(count, SiteRecord{});
        } catch (const std::bad_alloc&) {
            return kResultOutOfMemory;
        }
        site_count_ = count;
        sites_read_ = 0;
        sites_counted_ = true;
        return kResultSuccess;
    }
    if (!sites_counted_ || sites_read_ >= site_count_) return kResultBadFormat;

    SiteRecord& site = sites_[sites_read_];
    const void* nul = std::memchr(*cursor, '\0', *remaining);
    if (nul == nullptr) return kResultBadFormat;
    const std::size_t name_length = static_cast<std::size_t>(static_cast<const char*>(nul) - *cursor);
    site = SiteRecord{};
    std::memcpy(site.Name, *cursor, std::min(name_length, sizeof site.Name - 1));
    *cursor += name_length + 1;
    *remaining -= name_length + 1;

    char* id = nullptr;
    char* address = nullptr;
    char* mac = nullptr;
    char* category = nullptr;
    std::uint32_t value = 0;
    if (NextToken(cursor, remaining, &id) <= 0 || !SiteHex(id, &site.EndpointID)) return kResultBadFormat;
    if (NextToken(cursor, remaining, &address) <= 0) return kResultBadFormat;
    // An address the text does not give reads as all ones, as the system's conversion answers.
    if (!platform::net::ParseDottedAddress(address, &site.Address)) site.Address = 0xFFFFFFFFu;
    const int mac_length = NextToken(cursor, remaining, &mac);
    if (mac_length == 12) {
        for (int i = 0; i < 6; ++i) {
            const int high = SiteHexDigit(mac[2 * i]);
            const int low = SiteHexDigit(mac[2 * i + 1]);
            if (high < 0 || low < 0) return kResultBadFormat;
            site.Mac[i] = static_cast<std::uint8_t>(high << 4 | low);
        }
    } else if (mac_length != 0) {
        return kResultBadFormat;
    }
    if (NextToken(cursor, remaining, &category) <= 0 || !SiteHex(category, &value)) return kResultBadFormat;
    site.Category = static_cast<std::uint8_t>(value);
    by_id_[site.EndpointID] = &site;
    // Replacing: the key of an entry already there stays, its record is the new one.
    by_node_[site.EndpointID] = &site;
    ++sites_read_;
    return kResultSuccess;
}

void VTLReportData::PollSocket() {
    if (socket_) socket_->Poll();
}

const SiteRecord* VTLReportData::FindSite(std::uint32_t id) const {
    const auto it = by_id_.find(id);
    return it == by_id_.end() ? nullptr : it->second;
}

const SiteRecord* VTLReportData::FindNode(std::uint32_t id) const {
    const auto it = by_node_.find(id);
    return it == by_node_.end() ? nullptr : it->second;
}

std::uint32_t VTLReportData::SiteIdAt(std::uint64_t index) const {
    return index < sites_read_ ? sites_[static_cast<std::size_t>(index)].EndpointID : 0;
}

int VTLReportData::MakeClassMap(std::uint32_t count) {
    const std::uint64_t size = fixed_classes_ ? GetClassCount() : count;
    if (size > kMaxReportClasses) return kResultOutOfMemory;
    try {
        class_map_.assign(static_cast<std::size_t>(size), -1);
    } catch (const std::bad_alloc&) {
        return kResultOutOfMemory;
    }
    reply_class_count_ = count;
    return kResultSuccess;
}

void VTLReportData::SetClass(std::uint32_t position, std::uint32_t index) {
    if (fixed_classes_) {
        if (index < class_map_.size()) class_map_[index] = static_cast<std::int32_t>(position);
    } else if (position < class_map_.size()) {
        class_map_[position] = static_cast<std::int32_t>(index);
    }
}

const ReportDataClass* ReportDataClassFor(std::uint32_t break_by) {
    constexpr std::size_t kCount = sizeof kReportDataClasses / sizeof kReportDataClasses[0];
    return break_by < kCount ? kReportDataClasses[break_by] : nullptr;
}

std::unique_ptr<VTLReportData> CreateReportData(ReportParams* params, ReportDataOwner* owner) {
    NormalizeReportParams(params);
    const ReportDataClass* cls = ReportDataClassFor(params->BreakBy);
    if (cls == nullptr || cls->make == nullptr) return nullptr;
    std::unique_ptr<VTLReportData> data = cls->make();
    if (!data) return nullptr;
    data->owner_ = owner;
    data->params_ = *params;
    data->params_.NodeIds.clear();
    if (params->NodeCount != 0) {
        try {
            data->node_ids_.assign(params->NodeCount, 0);
            std::copy_n(params->NodeIds.begin(), std::min<std::size_t>(params->NodeIds.size(), params->NodeCount),
                        data->node_ids_.begin());
        } catch (const std::bad_alloc&) {
            data->node_ids_.clear();
            data->params_.NodeCount = 0;
        } catch (const std::length_error&) {
            data->node_ids_.clear();
            data->params_.NodeCount = 0;
        }
    }
    const std::uint32_t color_by = params->ColorBy;
    data->fixed_classes_ = !(color_by == 4 || color_by == 6 || color_by == 7 ||
                             (color_by == 3 && params->BreakBy == 6));
    return data;
}

}  // namespace console
