#pragma once
// The merge's worked example: two legacy databases, a destination and a source, and what the
// destination holds once the source has been merged into it. The merge tests and the database
// utility's tests share it.

#include <initializer_list>
#include <string>
#include <string_view>

#include "tests/dblib/merge_fixture.h"

namespace dblib_test {

inline constexpr uint32_t kA1 = 0x0A000001, kA2 = 0x0A000002, kA3 = 0x0A000003;
inline const std::string kM2 = "\x02\x02\x02\x02\x02\x02";
inline const std::string kM9 = "\x09\x09\x09\x09\x09\x09";

inline std::string Main(std::initializer_list<Rec> records, const char* digits = "04") {
    const size_t size = std::string_view(digits) == "04" ? 52 : 24;
    std::string s = Header(digits, size);
    for (const Rec& r : records) s += size == 52 ? Record52(r) : Record24(r);
    return s;
}

// The destination: users ALICE, BOB; machines PC1 (IP only), PC2 (MAC only); sites a.com, b.com.
inline LegacyFiles Destination() {
    return LegacyFiles{
        Main({Rec{0x00010001, 0x80000001, 1, 1, 100, 0, 1, 0x100},
              Rec{0x00020002, 0x80000002, 2, 2, 300, 0, 2, 0x200}}),
        {UserEntry("ALICE"), UserEntry("BOB")},
        {MachineEntry("PC1", kA1, "", 0, 1, 0), MachineEntry("PC2", 0, kM2, 0, 0, 0)},
        {RemoteEntry("a.com", 0x01010101), RemoteEntry("b.com", 0x02020202)},
        kLogTag + Log2(10, 1, 100, 0x00010001, 0x80000001, 1, 1, "http://a.com/") +
            Log2(30, 3, 300, 0x00020002, 0x80000002, 1, 1, "http://b.com/")};
}

// The source: users bob (BOB), CAROL (new); machines pc2 (PC2 by name), an unnamed one with PC1's
// IP, PC3 (new); sites B.COM (by name), an unnamed one with a.com's address, c.com (new).
inline LegacyFiles Source() {
    return LegacyFiles{
        Main({Rec{0x00010002, 0x80000001, 5, 5, 100, 0, 3, 0x500},
              Rec{0x00000003, 0x00020001, 6, 6, 300, 9, 1, 0x600},  // an event: two machines
              Rec{0x00020003, 0x80000003, 7, 7, 900, 0, 3, 0x700}}),
        {UserEntry("bob"), UserEntry("CAROL")},
        {MachineEntry("pc2", kA2, kM9, 0x55, 2, 1), MachineEntry("", kA1, "", 0, 1, 0),
         MachineEntry("PC3", kA3, "", 0, 1, 0)},
        {RemoteEntry("B.COM", 9), RemoteEntry("", 0x01010101), RemoteEntry("c.com", 3)},
        kLogTag + Log2(50, 5, 100, 0x00010001, 0x80000003, 1, 1, "http://c.com/") +
            Log2(60, 6, 200, 0x00020003, 0x80000002, 1, 1, "http://x/")};
}

// What the destination holds after merging Source() into Destination().
inline LegacyFiles Merged() {
    return LegacyFiles{
        Main({Rec{0x00020001, 0x80000002, 5, 5, 100, 0, 3, 0x500},
              Rec{0x00010001, 0x80000001, 1, 1, 100, 0, 1, 0x100},
              Rec{0x00000003, 0x00030002, 6, 6, 300, 9, 1, 0x600},
              Rec{0x00020002, 0x80000002, 2, 2, 300, 0, 2, 0x200},
              Rec{0x00030003, 0x80000003, 7, 7, 900, 0, 3, 0x700}}),
        {UserEntry("ALICE"), UserEntry("BOB"), UserEntry("CAROL")},
        {MachineEntry("PC1", kA1, "", 0, 1, 0), MachineEntry("PC2", kA2, kM2, 0x55, 3, 1),
         MachineEntry("PC3", kA3, "", 0, 2, 0)},
        {RemoteEntry("a.com", 0x01010101), RemoteEntry("b.com", 0x02020202),
         RemoteEntry("c.com", 3)},
        kLogTag + Log2(50, 5, 100, 0x00020002, 0x80000003, 1, 1, "http://c.com/") +
            Log2(10, 1, 100, 0x00010001, 0x80000001, 1, 1, "http://a.com/") +
            Log2(60, 6, 200, 0x00030003, 0x80000001, 1, 1, "http://x/") +
            Log2(30, 3, 300, 0x00020002, 0x80000002, 1, 1, "http://b.com/")};
}

}  // namespace dblib_test
