#pragma once
// The identity tables: remote sites, machines and users, with their indexes and per-node state.
// Every end of a connection is turned into an EndpointID here, names learned by name discovery
// are merged in, and the identity exports are answered from here.
//
// The tables answer from memory; what changes is queued for the database (identity_write_queue.h)
// and written outside the identity locks, always before anything that names it is stored.
//
// Locks: each table has its own, re-entrant for its holder. Where two are held at once the
// machine table's comes first (naming a machine looks its address up, which may take the remote
// table's); the user table's is never held with another. The AddressIndex has a lock of its own,
// taken after a table lock. Category lookups and the new-node event take their locks after a
// table lock; rule masks are refreshed only once no identity lock is held, because computing a
// mask takes the rules lock, which comes before the identity locks.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/identity/address_index.h"
#include "engine/identity/endpoint_id.h"
#include "engine/identity/hardware_indexes.h"
#include "engine/identity/identity_records.h"
#include "engine/identity/identity_table.h"

namespace engine {

class PreloadCache;

enum class IdTable { kRemote, kMachine, kUser };

// What the load leaves for the PreloadCache set-up: remote sites of preloaded categories that
// have an address (neither 0 nor 127), and those of them that have a name.
struct PreloadCounts {
    uint32_t addresses = 0;
    uint32_t names = 0;
};

// Machine-name levels of the sources of names, lowest first; a name from a lower level never
// replaces one from a higher level.
namespace machine_level {
inline constexpr int kNone = 0;
inline constexpr int kIpxServer = 1;
inline constexpr int kAppleTalk = 2;
inline constexpr int kReverseDns = 3;
inline constexpr int kDhcp = 4;
inline constexpr int kNetBios = 5;
inline constexpr int kByHand = 6;
}  // namespace machine_level

namespace user_level {
inline constexpr int kNone = 0;
inline constexpr int kDomainLogon = 1;
inline constexpr int kNetBios = 2;
inline constexpr int kNetWare = 3;
}  // namespace user_level

class IdentityTables {
  public:
    IdentityTables();
    IdentityTables(const IdentityTables&) = delete;
    IdentityTables& operator=(const IdentityTables&) = delete;

    // ---- Start-up
    // Loads the remote, machine and user tables from their files, stopping at the first that
    // cannot be opened (message 5); then rebuilds the rule masks in either case. True when all
    // three loaded.
    bool LoadIDTables(const std::string& database_directory, bool read_only);
    PreloadCounts GetPreloadCounts() const;

    // ---- Lookups that find or create; each answers 0 when there is no node.
    // A machine when the address is local, else a remote site; `mac` may be null (zero).
    EndpointID GetNodeID(uint32_t address, const uint8_t* mac, bool create);
    // The same, answered from the thread's PreloadCache (may be null) when it knows the address.
    EndpointID GetNodeIDCached(uint32_t address, const uint8_t* mac, PreloadCache* cache);
    // The remote site of a host name, or of a dotted address.
    EndpointID GetSiteID(std::string_view name, PreloadCache* cache);
    EndpointID GetNewsGroupID(std::string_view name);
    // The machine of an IPX/SPX end: by the server's internal network, else by MAC address.
    EndpointID GetIPXNodeID(const uint8_t* mac, uint32_t network);
    // Whether a row of the table has that name; its number through `number`.
    bool FindIDByName(IdTable table, std::string_view name, uint32_t* number) const;
    // Counts a new node in the statistics (the event entry of the engine's connection table).
    void AddNewNodeEvent(EndpointID id) const;

    // ---- The stored form
    // Hands every row changed so far to the tables' files (the database's open batch), waiting
    // for a writer at work: called before something that names identities is stored (an
    // access-log row, a statistics slice) and before the database closes. Never called under an
    // identity lock.
    void WriteQueuedRows() { write_queue_.WriteQueued(); }

    // ---- Queries
    uint32_t GetIDAddress(EndpointID id) const;
    MacAddress GetIDMacAddress(EndpointID id) const;
    uint32_t GetRemoteIDCount() const;
    uint32_t GetMachineIDCount() const;
    // The row of remote number `number` and its category; false for 0, above the count, or when
    // the row cannot be read.
    bool ReadRemoteSite(uint32_t number, RemoteRecord* row, uint32_t* category) const;
    // The machine's ID with its last user; 0 for number 0 or above the count.
    EndpointID GetMachineUserID(uint32_t machine) const;
    // Every machine the list does not name (with its last user), then the list's groups; writes
    // at most `size` IDs and returns how many there are.
    size_t ComplementMachineList(const EndpointID* list, size_t count, EndpointID* out,
                                 size_t size) const;
    // Sets the node's last route-trace time (the network map, when it queues a trace).
    void SetLastTraceTime(EndpointID id, uint32_t time);

    // ---- What the identity exports answer
    uint32_t GetIDCategory(EndpointID id) const;
    int32_t SetIDCategory(EndpointID id, uint32_t category);
    bool HasMachineName(EndpointID id) const;
    // Null buffers (of nonzero size) give false.
    bool GetIDNames(EndpointID id, char* user, int32_t user_size, char* machine,
                    int32_t machine_size) const;
    bool IsNewsGroupID(EndpointID id) const;
    int32_t GetLocalNodeList(EndpointID* buffer, int32_t size, bool skip_filtered,
                             uint32_t time) const;
    bool GetIPAddress(EndpointID id, uint32_t* address) const;

    // ---- Node naming
    // Merges names learned for a machine and its user by their levels; may create a user and a
    // machine. `hold` (DBTime, 0 = none) delays the next question for the machine's user.
    // Returns the machine's ID with its user, 0 when no machine was found or made.
    EndpointID SetNodeNames(uint32_t address, const uint8_t* mac, std::string_view user,
                            std::string_view machine, uint32_t hold, int machine_level,
                            int user_level, bool create);
    // Names the remote site at `address` (outside the local subnets), or makes a new site.
    EndpointID SetSiteName(uint32_t address, std::string_view name);
    // Names the machine of a NetWare file server heard in a service advertisement.
    EndpointID SetServerName(const uint8_t* source_mac, uint32_t network, const uint8_t* node,
                             std::string_view name, bool directly_attached);
    // The next machine whose logged-on user is due to be asked: its address, MAC address and
    // scheduler flags. False when none is due.
    bool NextMachineToQuery(uint32_t* address, MacAddress* mac, uint8_t* flags);
    // Sets a site's or machine's name by hand; `name` is read up to its NUL, at most 39
    // characters. 1 when the ID names a row, 0 otherwise (null name included).
    int32_t SetMachineName(EndpointID id, const char* name);

  private:
    // Rule masks to refresh once no identity lock is held.
    class AfterLocks {
      public:
        void Refresh(EndpointID id) { refresh_.push_back(id); }
        void Run();

      private:
        std::vector<EndpointID> refresh_;
    };

    static void RefreshRuleMask(EndpointID id);

    EndpointID LookupNode(uint32_t address, const MacAddress& mac, bool create,
                          AfterLocks& after);
    EndpointID LookupNamedSite(std::string_view name, uint32_t address, AfterLocks& after);
    uint32_t FindUser(std::string_view name);

    bool LoadRemoteTable(const std::string& database_directory, bool read_only);
    bool LoadMachineTable(const std::string& database_directory, bool read_only);
    bool LoadUserTable(const std::string& database_directory, bool read_only);
    void CreateLocalBroadcast();

    // The row of the site or machine an ID names, under its table's lock; false when the ID
    // names neither or the row cannot be read.
    bool ReadRemoteRow(EndpointID id, RemoteRecord& row) const;
    bool ReadMachineRow(EndpointID id, MachineRecord& row) const;

    // Caller holds the remote or machine lock.
    uint32_t SiteCategory(uint32_t address, std::string_view name) const;
    uint32_t NewsGroupCategory(std::string_view name) const;

    IdentityWriteQueue write_queue_;  // before the tables, which hold it
    IdentityTable<RemoteRecord> remote_;
    IdentityTable<MachineRecord> machines_;
    IdentityTable<UserRecord> users_;
    AddressIndex addresses_;
    MacIndex macs_;  // guarded by the machine lock
    IpxIndex ipx_;   // guarded by the machine lock
    PreloadCounts preload_;  // guarded by the remote lock
    uint32_t query_cursor_ = 2;  // guarded by the machine lock; machine 1 is "Local Broadcast"
};

// The engine-wide tables that the engine's other parts and the exports use.
IdentityTables& Identities();
// Replaces the engine-wide tables by empty ones (tests; no other thread may use them meanwhile).
void ResetIdentities();

// The names the engine gives broadcast machines.
inline constexpr char kLocalBroadcastName[] = "Local Broadcast";
inline constexpr char kDirectedBroadcastName[] = "Directed Broadcast";

}  // namespace engine
