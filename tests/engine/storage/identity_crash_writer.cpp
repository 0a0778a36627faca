// identity_crash_writer ROUND
//
// Plays the engine's part in VTLDBASE.MDB and VTLDBASE.VR until it is killed, in the program
// directory of the machine root in force: opens the database as the engine does, then one thread
// keeps making new identities (a machine with its user now and then, a site by address and a
// site by name each time), as the analysis threads do, while the main thread keeps writing
// access-log rows and statistics slices that name the newest of them. ROUND keeps the addresses
// and names of each run apart. Prints "update N" after each slice it wrote.

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "engine/accesslog/access_log.h"
#include "engine/accesslog/url_data_recordset.h"
#include "engine/core/engine_load.h"
#include "engine/core/time_now.h"
#include "engine/identity/identity_tables.h"
#include "engine/storage/engine_database.h"
#include "engine/storage/stats_time.h"
#include "engine/tables/connection_table.h"
#include "engine/tables/connection_table_list.h"

namespace {

constexpr int32_t kSlots = 32;

struct Newest {
    uint32_t machine = 0;  // with its user
    uint32_t site = 0;
    uint32_t named_site = 0;
};

std::mutex newest_lock;
Newest newest;

void MakeIdentities(uint32_t round, const std::atomic<bool>& stop) {
    engine::IdentityTables& identities = engine::Identities();
    for (uint32_t i = 0; !stop.load(); ++i) {
        // No local subnets are set: every address is a remote site's. Sites in 100.64.0.0/10,
        // the machines' own addresses in 172.16.0.0/12, the round in the high bits.
        const uint32_t host = (round << 14) | (i & 0x3FFF);
        const uint8_t bytes[4] = {100, static_cast<uint8_t>(64 | (host >> 16 & 0x3F)),
                                  static_cast<uint8_t>(host >> 8), static_cast<uint8_t>(host)};
        const uint8_t machine_bytes[4] = {172, static_cast<uint8_t>(16 | (host >> 16 & 0x0F)),
                                          bytes[2], bytes[3]};
        uint32_t address;
        uint32_t machine_address;
        std::memcpy(&address, bytes, 4);
        std::memcpy(&machine_address, machine_bytes, 4);
        Newest made;
        {
            std::lock_guard hold(newest_lock);
            made = newest;
        }
        if (i % 8 == 0 || made.machine == 0) {
            const uint8_t mac[6] = {0x02, 0x00, bytes[1], bytes[2], bytes[3], 0x01};
            const std::string tag = std::to_string(round) + "x" + std::to_string(i);
            made.machine = identities.SetNodeNames(machine_address, mac, "u" + tag, "m" + tag,
                                                   0, engine::machine_level::kDhcp,
                                                   engine::user_level::kDomainLogon, true);
        }
        made.site = identities.GetNodeID(address, nullptr, true);
        made.named_site = identities.GetSiteID(
            "s" + std::to_string(round) + "-" + std::to_string(i) + ".example", nullptr);
        {
            std::lock_guard hold(newest_lock);
            newest = made;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const uint32_t round = static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10));
    if (!engine::LoadEngine()) return 3;

    engine::ConnectionTable connections;
    if (!connections.Init(2 * kSlots)) return 4;
    engine::ConnectionTableList tables;
    tables.Add(connections);
    engine::EngineDatabase db;
    db.AttachTables(&tables, &connections);
    if (!db.Open("VTLDBASE", nullptr, false)) return 5;
    if (!db.MarkStart(false)) return 6;

    std::atomic<bool> stop{false};
    std::thread maker(MakeIdentities, round, std::cref(stop));

    int32_t slots[kSlots];
    {
        engine::ConnectionTable::Locked t(connections);
        for (int32_t i = 0; i < kSlots; ++i) {
            engine::ConnectionKey key{};
            key.address1 = 0x0A000000u + static_cast<uint32_t>(i);
            key.address2 = 0x0A0000FEu;
            key.kind = 4;
            key.service_port = 80;
            slots[i] = t.Insert(key);
        }
    }

    for (uint32_t n = 1;; ++n) {
        Newest ids;
        {
            std::lock_guard hold(newest_lock);
            ids = newest;
        }
        if (ids.named_site == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        engine::AccessLogRecord record{};
        record.time = engine::GetTimeNow();
        record.source = ids.machine;
        record.destination = n % 2 ? ids.named_site : ids.site;
        record.volume = static_cast<int32_t>(n);
        record.duration = 1;
        record.type = 4;
        record.subtype = 80;
        std::snprintf(record.url, sizeof record.url, "http://crash.example/%u/%u", round, n);
        uint64_t written = 0;
        engine::AccessLogRecordset().AddRecord(record, written);

        if (n % 4 == 0) {
            engine::ConnectionTable::Locked t(connections);
            engine::ConnectionEntry& e = t.entry(slots[n / 4 % kSlots]);
            e.id1 = ids.machine;
            e.id2 = ids.site;
            e.volume1 = static_cast<int32_t>(n);
            e.active_minutes = 1;
            e.flags = engine::connection_flags::kToBeWritten;
        }
        if (n % 1024 == 0) {
            const uint32_t now = engine::GetTimeNow();
            if (!db.Update(now - now % db.TimeInterval(), n % 4096 == 0)) return 7;
            std::printf("update %u\n", n / 1024);
            std::fflush(stdout);
        }
    }
}
