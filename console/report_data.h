#pragma once
// The data of one report request: VTLReportData keeps a copy of the report's parameters and node
// list, sends the QueryReport through its report socket, checks the server's echo of the
// parameters, reads the "Sites" section most replies begin with, and reports its completion
// exactly once. Each report kind has a subclass with its own reply parser (report_parsers.h);
// CreateReportData picks it by the parameters' BreakBy.
//
// Completion: the code (0, an error reply's number, or one of the client's 12 to 15 and socket
// errors) lowers the console's count of running reports (ConsoleState::runningReports) when the
// object counted itself in with Start, then goes to the owner's OnReportDone. The owner may
// delete the object there, also when the completion comes from the parser inside the socket's own
// notification: the object's code touches nothing of itself after the call, and a socket whose
// handler is on the stack outlives its object until that handler has returned. An object
// destroyed after Start and before its completion completes with 10057 to no owner, so the count
// still falls.
//
// GUI thread only, as the report sockets are.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "include/console/report_params.h"

namespace console {

class CReportSocket;
class VTLReportData;

// A site of a reply's "Sites" section.
struct SiteRecord {
    std::uint32_t EndpointID = 0;
    char Name[64] = {};             // at most 63 characters and a NUL
    std::uint32_t Address = 0;      // IPv4, network byte order
    std::uint8_t Mac[6] = {};       // zero when unknown
    std::uint8_t Category = 0;

    std::string_view NameText() const { return std::string_view(Name); }
};

// Two ids are the same node when either is a remote site (bit 31) and they are equal, or when
// both are local and name the same machine (bits 0-15).
bool IsSameNode(std::uint32_t a, std::uint32_t b);

// A byte count from a reply kept in 32 bits: counts up to 0x7FFFFFFF as they are, larger ones as
// minus their whole megabytes (at most 0x7FFFFFFF of them). records::DecodeStatsVolume reads it
// back.
std::int32_t PackVolume(std::uint64_t count);

// What a report document is to its data objects: told once per object when its request ends.
class ReportDataOwner {
public:
    virtual void OnReportDone(VTLReportData* data, int code) = 0;

protected:
    ~ReportDataOwner() = default;
};

// Outside-input limits: counts a reply announces above these give 13 (out of memory) at once,
// without an allocation. A real report holds far less: the engine knows 65536 machines and lists
// a report's sites once; its largest tables (a year of quarter hours by a few hundred sites and
// the classes) stay below the cell limit, which still bounds the cell table to 256 MB.
inline constexpr std::uint64_t kMaxReportSites = 1u << 20;
inline constexpr std::uint64_t kMaxReportRows = 1u << 22;
inline constexpr std::uint64_t kMaxReportClasses = 0x10000;
inline constexpr std::uint64_t kMaxReportCells = 1u << 25;

class VTLReportData {
public:
    VTLReportData();
    virtual ~VTLReportData();
    VTLReportData(const VTLReportData&) = delete;
    VTLReportData& operator=(const VTLReportData&) = delete;

    // The class's name, as the class table names it.
    virtual const char* ClassName() const { return "VTLReportData"; }

    // Starts the request: false when the object is not of the class its BreakBy asks for, or when
    // the connection could not be started (the socket then already completed the object with its
    // error).
    virtual bool Start();
    // Frees the sites, the maps, the class map and the socket (closing its connection), and
    // clears the counters and the completed flag. Subclasses free their rows first.
    virtual void Reset();
    // The parse reached its end state.
    virtual bool IsComplete() const { return false; }
    // The number of colour classes: the console's own by ColorBy with fixed classes, else the
    // reply's.
    virtual std::uint32_t GetClassCount() const;
    // Reports `code` once (see the top of this file).
    virtual void OnComplete(int code);
    // One reply frame (`more` false: the end of the reply). False has the connection shut down.
    virtual bool ParseReply(const char* data, unsigned length, bool more);

    // The echo of the request, or the next frame's continuation of its ids: 0 matched, 15 more
    // ids follow in the next frame, 12 malformed or not matching.
    int CheckEcho(std::string_view text);
    // One step of the "Sites" section at the cursor: its head (the count) or one site. False on a
    // malformed section, and after completing with 13 when the sites cannot be held.
    bool ParseSites(char** cursor, std::size_t* remaining);
    // Lets the running socket read what waits for it.
    void PollSocket();

    ReportDataOwner* Owner() const { return owner_; }
    const ReportParams& Params() const { return params_; }
    const std::vector<std::uint32_t>& NodeIds() const { return node_ids_; }
    bool IsCompleted() const { return completed_; }
    // Started and not yet completed.
    bool IsRunning() const { return counted_; }

    std::uint32_t SiteCount() const { return site_count_; }
    std::uint32_t SitesRead() const { return sites_read_; }
    const std::vector<SiteRecord>& Sites() const { return sites_; }
    // By EndpointID, and by node (IsSameNode); null when absent.
    const SiteRecord* FindSite(std::uint32_t id) const;
    const SiteRecord* FindNode(std::uint32_t id) const;
    // The EndpointID of the reply's site `index`: 0 for all ones or an index past the sites.
    std::uint32_t SiteIdAt(std::uint64_t index) const;

    // True when the colour classes are the console's own (the class map goes from class to
    // column), false when the reply names them (from column to class).
    bool UseClassMap() const { return fixed_classes_; }
    std::uint32_t ReplyClassCount() const { return reply_class_count_; }
    const std::vector<std::int32_t>& ClassMap() const { return class_map_; }

protected:
    friend std::unique_ptr<VTLReportData> CreateReportData(ReportParams* params, ReportDataOwner* owner);
    friend class CReportSocket;

    // ParseSites's work: 0, 12 or 13.
    int ReadSites(char** cursor, std::size_t* remaining);
    // The class map of the "TrafficTypes" section: GetClassCount entries with fixed classes, else
    // `count`, every one -1; 13 when it cannot be held.
    int MakeClassMap(std::uint32_t count);
    // One class index of the section, at `position`: with fixed classes an index the map has no
    // entry for (the engine may know more traffic types than the console) belongs to no class.
    void SetClass(std::uint32_t position, std::uint32_t index);

    ReportDataOwner* owner_ = nullptr;
    ReportParams params_;
    std::vector<std::uint32_t> node_ids_;
    bool fixed_classes_ = true;
    std::uint32_t reply_class_count_ = 0;
    std::vector<std::int32_t> class_map_;

private:
    void ReleaseSocket();

    struct NodeHash {
        std::size_t operator()(std::uint32_t id) const;
    };
    struct NodeEqual {
        bool operator()(std::uint32_t a, std::uint32_t b) const { return IsSameNode(a, b); }
    };

    std::uint32_t site_count_ = 0;
    std::uint32_t sites_read_ = 0;
    bool sites_counted_ = false;
    std::vector<SiteRecord> sites_;
    std::unordered_map<std::uint32_t, const SiteRecord*> by_id_;
    std::unordered_map<std::uint32_t, const SiteRecord*, NodeHash, NodeEqual> by_node_;
    std::unique_ptr<CReportSocket> socket_;
    bool echo_fields_read_ = false;
    std::uint32_t echo_ids_read_ = 0;
    ReportParams echo_;
    bool completed_ = false;
    bool counted_ = false;  // counted in the running reports and not yet counted out
    std::shared_ptr<int> alive_;
};

// The report data class of each report kind.
struct ReportDataClass {
    const char* name;
    // Makes an object of the class; null for a class not built here.
    std::unique_ptr<VTLReportData> (*make)();
};
// The class of BreakBy `break_by`, null when the kind has none.
const ReportDataClass* ReportDataClassFor(std::uint32_t break_by);

// Normalises `params` as the server does, and makes the data object of its BreakBy with a copy of
// it and its node ids; null when the kind has no class.
std::unique_ptr<VTLReportData> CreateReportData(ReportParams* params, ReportDataOwner* owner);

}  // namespace console
