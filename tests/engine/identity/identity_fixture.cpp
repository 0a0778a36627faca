#include "tests/engine/identity/identity_fixture.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "engine/categories/category_lookup_seam.h"
#include "engine/core/engine_log.h"
#include "engine/core/engine_settings.h"
#include "engine/core/time_now.h"
#include "engine/decode/decoder_state.h"
#include "engine/identity/engine_tables_seam.h"
#include "engine/net/subnet_table.h"
#include "engine/rules/rule_calls.h"
#include "engine/storage/site_rating_seam.h"

namespace identity_test {
namespace rt = platform::runtime;

uint32_t Ip(const char* dotted) { return inet_addr(dotted); }

MacAddress Mac(const char* text) {
    unsigned b[6] = {};
    std::sscanf(text, "%x-%x-%x-%x-%x-%x", &b[0], &b[1], &b[2], &b[3], &b[4], &b[5]);
    MacAddress mac{};
    for (int i = 0; i < 6; ++i) mac[i] = static_cast<uint8_t>(b[i]);
    return mac;
}

engine::MachineRecord MachineRow(const char* name, const char* ip, const char* mac,
                                 int16_t source, uint32_t last_user) {
    engine::MachineRecord row{};
    engine::SetRowName(row.name, name);
    if (ip != nullptr) row.ip_address = Ip(ip);
    if (mac != nullptr) {
        const MacAddress m = Mac(mac);
        std::copy(m.begin(), m.end(), row.mac);
    }
    row.source = source;
    row.last_user = last_user;
    return row;
}

engine::RemoteRecord RemoteRow(const char* name, uint32_t address) {
    engine::RemoteRecord row{};
    engine::SetRowName(row.name, name);
    row.address = address;
    return row;
}

engine::UserRecord UserRow(const char* name) {
    engine::UserRecord row{};
    engine::SetRowName(row.name, name);
    return row;
}

void IdentityTest::SetUp() {
    scoped_clock_ = std::make_unique<rt::ScopedClock>(clock_);
    engine::ForgetTimeNow();
    engine::ResetSettings();
    engine::SetEngineLogPath(dir_.Join("vtldata.log"));

    const Subnet subnets[] = {{Ip("10.1.0.0"), Ip("255.255.0.0"), 0},
                              {Ip("172.16.0.0"), Ip("255.255.0.0"), 1}};
    ASSERT_TRUE(engine::LocalSubnets().Set(subnets, 2));

    engine::IDTableFileSeam() = engine::IDTableFileCalls{
        [this](const std::string&) {
            return std::make_unique<engine::MemoryIDTableFile<engine::RemoteRecord>>(remote_rows);
        },
        [this](const std::string&) {
            return std::make_unique<engine::MemoryIDTableFile<engine::MachineRecord>>(
                machine_rows);
        },
        [this](const std::string&) {
            return std::make_unique<engine::MemoryIDTableFile<engine::UserRecord>>(user_rows);
        },
    };
    engine::SiteRatingSeam() = engine::SiteRatingCalls{
        [this](uint32_t address, uint32_t* category, std::string_view name) {
            std::lock_guard guard(out.lock);
            *category = 0;
            if (auto it = out.address_ratings.find(address);
                address != 0 && it != out.address_ratings.end()) {
                *category = it->second;
                return true;
            }
            std::string lowered(name);
            std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                           [](unsigned char c) { return std::tolower(c); });
            if (auto it = out.name_ratings.find(lowered); it != out.name_ratings.end()) {
                *category = it->second;
                return true;
            }
            return false;
        },
        [this](uint32_t* category, std::string_view name) {
            std::lock_guard guard(out.lock);
            auto it = out.name_ratings.find(std::string(name));
            *category = it == out.name_ratings.end() ? 0 : it->second;
            return it != out.name_ratings.end();
        },
        [this](std::string_view text, uint32_t category) {
            std::lock_guard guard(out.lock);
            out.user_ratings.emplace_back(std::string(text), category);
        },
    };
    engine::RouteTraceSeam() = engine::RouteTraceCalls{
        [this] {
            std::lock_guard guard(out.lock);
            return out.switches;
        },
        [this](uint32_t) {
            std::lock_guard guard(out.lock);
            return out.trace_due;
        },
        // As the network map does: the node's trace time is set under its identity lock, which
        // the caller may hold.
        [this](uint32_t id, uint32_t address, const uint8_t* hardware) {
            {
                std::lock_guard guard(out.lock);
                out.traces.push_back({id, address, engine::ToMac(hardware)});
            }
            tables.SetLastTraceTime(id, engine::GetTimeNow());
        },
    };
    engine::RuleCallsSeam().ClearRuleMaskCache = [this] {
        std::lock_guard guard(out.lock);
        ++out.rule_mask_cache_clears;
    };
    engine::CategoryLookupSeam() = engine::CategoryLookupCalls{
        [this](uint32_t category) {
            std::lock_guard guard(out.lock);
            return out.preload_categories.count(category) != 0;
        },
        [](uint32_t category) -> uint32_t { return category == 12 ? 3 : category; },
    };
    engine::EngineTableSeam() = engine::EngineTableCalls{
        []() -> engine::ConnectionTable* { return nullptr; },
        [this](uint32_t id) {
            std::lock_guard guard(out.lock);
            out.refreshed.push_back(id);
        },
    };
}

void IdentityTest::TearDown() {
    engine::IDTableFileSeam() = engine::DefaultIDTableFileCalls();
    engine::SiteRatingSeam() = engine::DefaultSiteRatingCalls();
    engine::RouteTraceSeam() = engine::DefaultRouteTraceCalls();
    engine::RuleCallsSeam() = engine::DefaultRuleCalls();
    engine::CategoryLookupSeam() = engine::DefaultCategoryLookupCalls();
    engine::SharedDecoderState().Reset();
    engine::EngineTableSeam() = engine::DefaultEngineTableCalls();
    engine::LocalSubnets().Clear();
    engine::ResetSettings();
    scoped_clock_.reset();
    engine::ForgetTimeNow();
}

bool IdentityTest::Load(bool read_only) { return tables.LoadIDTables(dir_.Path(), read_only); }

uint32_t IdentityTest::Now() const { return engine::GetTimeNow(); }

void IdentityTest::AdvanceSeconds(int64_t seconds) {
    clock_->Advance(seconds * rt::kTicksPerSecond);
    engine::ForgetTimeNow();
}

std::string IdentityTest::LogText() const {
    return test_support::ReadFile(dir_.Join("vtldata.log"));
}

engine::MachineRecord IdentityTest::StoredMachine(uint32_t number) {
    std::lock_guard guard(machine_rows->lock);
    auto it = machine_rows->rows.find(number);
    return it == machine_rows->rows.end() ? engine::MachineRecord{} : it->second;
}

engine::RemoteRecord IdentityTest::StoredRemote(uint32_t number) {
    std::lock_guard guard(remote_rows->lock);
    auto it = remote_rows->rows.find(number);
    return it == remote_rows->rows.end() ? engine::RemoteRecord{} : it->second;
}

engine::UserRecord IdentityTest::StoredUser(uint32_t number) {
    std::lock_guard guard(user_rows->lock);
    auto it = user_rows->rows.find(number);
    return it == user_rows->rows.end() ? engine::UserRecord{} : it->second;
}

}  // namespace identity_test
