#pragma once
// A fresh set of identity tables for one test, on in-memory table files, with local subnets
// 10.1.0.0/16 (the monitoring machine's own) and 172.16.0.0/16 (another network at the site), a
// fake clock, and test doubles that answer and record every call the tables make out.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/identity/identity_tables.h"
#include "engine/netmap/route_trace_seam.h"
#include "engine/storage/memory_id_table_file.h"
#include "platform/runtime/fake_clock.h"
#include "tests/support/temp_dir.h"

namespace identity_test {

using engine::EndpointID;
using engine::MacAddress;

// An IPv4 address in network byte order.
uint32_t Ip(const char* dotted);
MacAddress Mac(const char* text);  // "00-A0-C9-12-34-56"

engine::MachineRecord MachineRow(const char* name, const char* ip = nullptr,
                                 const char* mac = nullptr, int16_t source = 0,
                                 uint32_t last_user = 0);
engine::RemoteRecord RemoteRow(const char* name, uint32_t address);
engine::UserRecord UserRow(const char* name);

// What the identity tables asked of the rest of the engine, and what they are answered.
struct CallsOut {
    std::mutex lock;
    // Ratings by site name and by address.
    std::map<std::string, uint32_t> name_ratings;
    std::map<uint32_t, uint32_t> address_ratings;
    std::vector<std::pair<std::string, uint32_t>> user_ratings;
    std::vector<EndpointID> refreshed;
    struct Trace {
        EndpointID id;
        uint32_t address;
        MacAddress hardware;
    };
    std::vector<Trace> traces;
    engine::NetworkMapSwitches switches;
    bool trace_due = false;
    int rule_mask_cache_clears = 0;
    std::set<uint32_t> preload_categories;
};

class IdentityTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Loads the tables from the rows put into the memory tables.
    bool Load(bool read_only = false);

    uint32_t Now() const;
    void AdvanceSeconds(int64_t seconds);
    // The engine log so far.
    std::string LogText() const;

    std::shared_ptr<engine::MemoryIDTable<engine::RemoteRecord>> remote_rows =
        std::make_shared<engine::MemoryIDTable<engine::RemoteRecord>>();
    std::shared_ptr<engine::MemoryIDTable<engine::MachineRecord>> machine_rows =
        std::make_shared<engine::MemoryIDTable<engine::MachineRecord>>();
    std::shared_ptr<engine::MemoryIDTable<engine::UserRecord>> user_rows =
        std::make_shared<engine::MemoryIDTable<engine::UserRecord>>();

    // The stored row of a number (zeroed when there is none).
    engine::MachineRecord StoredMachine(uint32_t number);
    engine::RemoteRecord StoredRemote(uint32_t number);
    engine::UserRecord StoredUser(uint32_t number);

    test_support::TempDir dir_{"vtl-identity"};
    std::shared_ptr<platform::runtime::FakeClock> clock_ =
        std::make_shared<platform::runtime::FakeClock>();
    std::unique_ptr<platform::runtime::ScopedClock> scoped_clock_;
    CallsOut out;
    engine::IdentityTables tables;
};

}  // namespace identity_test
