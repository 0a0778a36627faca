// The merge maps and indexes, the EndpointID rewriting and the rule of MergeIDEntry.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "dblib/identity_entries.h"
#include "dblib/merge_id_entry.h"
#include "dblib/merge_index.h"
#include "tests/dblib/legacy_fixture.h"

namespace dblib_test {
namespace {

using namespace dblib;

std::span<const uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

TEST(MergeIndex, UsersAreFoundByUpperCasedName) {
    IDIndex index(16);
    index.Add(3, Bytes(UserEntry("alice")));
    index.Add(4, Bytes(UserEntry("")));
    EXPECT_EQ(index.Find(Bytes(UserEntry("ALICE"))), 3u);
    EXPECT_EQ(index.Find(Bytes(UserEntry("Alice"))), 3u);
    EXPECT_EQ(index.Find(Bytes(UserEntry("bob"))), 0u);
    // Empty names are stored too, and a key stored again points to the later id.
    EXPECT_EQ(index.Find(Bytes(UserEntry(""))), 4u);
    index.Add(7, Bytes(UserEntry("ALICE")));
    EXPECT_EQ(index.Find(Bytes(UserEntry("alice"))), 7u);
    index.Clear();
    EXPECT_EQ(index.Find(Bytes(UserEntry("alice"))), 0u);
}

TEST(MergeIndex, SitesAreFoundByNameThenByAddress) {
    AddressIDIndex index;
    index.Add(1, Bytes(RemoteEntry("www.a.com", 0x01020304)));
    index.Add(2, Bytes(RemoteEntry("", 0)));
    struct Case {
        std::string entry;
        uint32_t id;
    };
    for (const Case& c : {Case{RemoteEntry("WWW.A.COM", 9), 1},      // by name
                          Case{RemoteEntry("other.com", 0x01020304), 1},  // unknown name: address
                          Case{RemoteEntry("", 0x01020304), 1},       // empty name: address
                          Case{RemoteEntry("other.com", 0), 2},       // address 0 is a key too
                          Case{RemoteEntry("other.com", 5), 0}}) {
        EXPECT_EQ(index.Find(Bytes(c.entry)), c.id) << c.entry.c_str();
    }
}

TEST(MergeIndex, MachinesAreFoundByNameIpIpxAndMacInThatOrder) {
    MachineIDIndex index;
    index.Add(1, Bytes(MachineEntry("PC1", 0x0A000001, "\1\1\1\1\1\1", 0x11, 0, 0)));
    index.Add(2, Bytes(MachineEntry("PC2", 0x0A000002, "\2\2\2\2\2\2", 0x22, 0, 0)));
    index.Add(3, Bytes(MachineEntry("PC3", 0x0A000003, "\3\3\3\3\3\3", 0x33, 0, 0)));
    struct Case {
        const char* what;
        std::string entry;
        uint32_t id;
    };
    for (const Case& c : {
             Case{"name wins", MachineEntry("pc1", 0x0A000002, "\3\3\3\3\3\3", 0x33, 0, 0), 1},
             Case{"then IP", MachineEntry("", 0x0A000002, "\3\3\3\3\3\3", 0x33, 0, 0), 2},
             Case{"unknown name, IP", MachineEntry("PC9", 0x0A000003, "", 0, 0, 0), 3},
             Case{"IP 0 skipped, IPX", MachineEntry("", 0, "\1\1\1\1\1\1", 0x22, 0, 0), 2},
             Case{"unknown IP, IPX", MachineEntry("", 0x0B000000, "\1\1\1\1\1\1", 0x33, 0, 0), 3},
             Case{"IPX 0 skipped, MAC", MachineEntry("", 0, "\1\1\1\1\1\1", 0, 0, 0), 1},
             Case{"nothing known", MachineEntry("", 0, "", 0, 0, 0), 0},
             Case{"all unknown", MachineEntry("PC9", 9, "\x09\x09\x09\x09\x09\x09", 9, 0, 0), 0},
         }) {
        EXPECT_EQ(index.Find(Bytes(c.entry)), c.id) << c.what;
    }
}

TEST(MergeMaps, ResetGivesZeroToZeroAndRewritesBothKindsOfEndpoint) {
    ResetMergeState();
    MergeMap(kRemoteTable).Put(5, 9);
    MergeMap(kUserTable).Put(3, 7);
    MergeMap(kMachineTable).Put(2, 0x1234);
    struct Case {
        uint32_t source, destination;
    };
    for (const Case& c : {Case{0x80000005, 0x80000009},  // site 5 -> 9
                          Case{0x80000006, 0x80000000},  // unknown site -> 0
                          Case{0x00030002, 0x00071234},  // user 3 on machine 2
                          Case{0x00000002, 0x00001234},  // no user
                          Case{0x00040002, 0x00001234},  // unknown user
                          Case{0x00030008, 0x00070000},  // unknown machine
                          Case{0, 0}}) {
        EXPECT_EQ(RewriteEndpointID(c.source), c.destination) << std::hex << c.source;
    }
    ResetMergeState();
    EXPECT_EQ(MergeMap(kUserTable).Size(), 1u);
    EXPECT_EQ(RewriteEndpointID(0x80000005), 0x80000000u);
}

// A destination table kept in memory, with the steps a database class gives the rule.
struct MemoryTable {
    std::map<uint32_t, std::string> entries;
    bool fail_writes = false;

    MergeIDEntrySteps Steps() {
        MergeIDEntrySteps steps;
        steps.highest_id = entries.empty() ? 0 : entries.rbegin()->first;
        steps.read = [this](uint32_t id, std::span<uint8_t> out) {
            const auto it = entries.find(id);
            if (it == entries.end()) return false;
            std::copy(it->second.begin(), it->second.end(), out.begin());
            return true;
        };
        steps.write = [this](uint32_t id, std::span<const uint8_t> in) {
            if (fail_writes) return false;
            entries[id] = std::string(in.begin(), in.end());
            return true;
        };
        steps.complete_machine = CompleteMachineEntry;
        return steps;
    }
};

TEST(MergeIDEntryRule, NewEntriesGetTheNextIdAndFoundMachinesAreCompleted) {
    ResetMergeState();
    MergeMap(kUserTable).Put(4, 2);  // source user 4 is destination user 2
    MemoryTable machines;
    machines.entries[1] = MachineEntry("PC1", 0, "", 0, 0, 0);
    machines.entries[2] = MachineEntry("PC2", 0x0A000002, "\1\2\3\4\5\6", 0x20, 1, 3);
    for (const auto& [id, entry] : machines.entries) MergeIndexOf(kMachineTable).Add(id, Bytes(entry));

    struct Case {
        const char* what;
        uint32_t source_id;
        std::string entry;
        MergeIDOutcome outcome;
        uint32_t id;
        std::string stored;
    };
    for (const Case& c : {
             Case{"found by name, empty fields filled, user mapped", 10,
                  MachineEntry("pc1", 0x0A000001, "\7\7\7\7\7\7", 0x10, 4, 1),
                  MergeIDOutcome::kCompleted, 1,
                  MachineEntry("PC1", 0x0A000001, "\7\7\7\7\7\7", 0x10, 2, 1)},
             Case{"found by IP, own fields kept", 11,
                  MachineEntry("", 0x0A000002, "\7\7\7\7\7\7", 0x99, 4, 9),
                  MergeIDOutcome::kCompleted, 2,
                  MachineEntry("PC2", 0x0A000002, "\1\2\3\4\5\6", 0x20, 1, 3)},
             Case{"new: next id, user mapped, not indexed", 12,
                  MachineEntry("PC3", 0x0A000003, "", 0, 4, 0), MergeIDOutcome::kAdded, 3,
                  MachineEntry("PC3", 0x0A000003, "", 0, 2, 0)},
             Case{"new again: the new entry was not indexed", 13,
                  MachineEntry("PC3", 0x0A000003, "", 0, 5, 0), MergeIDOutcome::kAdded, 4,
                  MachineEntry("PC3", 0x0A000003, "", 0, 0, 0)},
         }) {
        EXPECT_EQ(MergeIDEntryByRule(kMachineTable, c.source_id, Bytes(c.entry), machines.Steps()),
                  c.outcome)
            << c.what;
        EXPECT_EQ(MergeMap(kMachineTable).Map(c.source_id), c.id) << c.what;
        EXPECT_EQ(machines.entries[c.id], c.stored) << c.what;
    }
}

TEST(MergeIDEntryRule, FoundSitesAndUsersStayAndFailedWritesStillMap) {
    ResetMergeState();
    MemoryTable users;
    users.entries[1] = UserEntry("ALICE");
    MergeIndexOf(kUserTable).Add(1, Bytes(users.entries[1]));
    users.fail_writes = true;
    EXPECT_EQ(MergeIDEntryByRule(kUserTable, 5, Bytes(UserEntry("alice")), users.Steps()),
              MergeIDOutcome::kKept);
    EXPECT_EQ(MergeMap(kUserTable).Map(5), 1u);
    EXPECT_EQ(MergeIDEntryByRule(kUserTable, 6, Bytes(UserEntry("bob")), users.Steps()),
              MergeIDOutcome::kAddFailed);
    EXPECT_EQ(MergeMap(kUserTable).Map(6), 2u);
    EXPECT_EQ(users.entries.size(), 1u);

    MemoryTable machines;
    machines.entries[1] = MachineEntry("PC1", 0, "", 0, 0, 0);
    MergeIndexOf(kMachineTable).Add(1, Bytes(machines.entries[1]));
    machines.fail_writes = true;
    EXPECT_EQ(MergeIDEntryByRule(kMachineTable, 3, Bytes(MachineEntry("PC1", 1, "", 0, 0, 0)),
                                 machines.Steps()),
              MergeIDOutcome::kCompleteFailed);
    EXPECT_EQ(MergeMap(kMachineTable).Map(3), 1u);
}

}  // namespace
}  // namespace dblib_test
