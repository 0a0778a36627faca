// The registry part of the report: the value lines by type, written from their table, and the
// walk of a key with its subkeys on a fixture registry.

#include <gtest/gtest.h>

#include "diag/registry_dump.h"
#include "platform/registry/registry.h"
#include "tests/diag/diag_fixture.h"

namespace {

using diag_test::Bytes;
using diag_test::DiagTest;
using diag_test::SplitLines;
using diag_test::ReadText;
using Lines = std::vector<std::string>;

Lines Format(std::uint32_t type, const Bytes& data) { return diag::FormatValueLines("HKEY_LOCAL_MACHINE\\K", "V", type, data); }

Bytes Counting(std::size_t n) {
    Bytes b;
    for (std::size_t i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(i * 0x11));
    return b;
}

TEST(ValueLines, each_type_gives_the_lines_of_its_kind) {
    struct Case {
        const char* what;
        std::uint32_t type;
        Bytes data;
        Lines lines;
    };
    const Case cases[] = {
        {"text", 1, {'a', 'b', 0}, {"HKEY_LOCAL_MACHINE\\K\\V=ab"}},
        {"expandable text", 2, {'%', 'X', '%', 0}, {"HKEY_LOCAL_MACHINE\\K\\V=%X%"}},
        {"text without its NUL", 1, {'a', 'b'}, {"HKEY_LOCAL_MACHINE\\K\\V=ab"}},
        {"number", 4, {0x02, 0x01, 0x00, 0x00}, {"HKEY_LOCAL_MACHINE\\K\\V=258"}},
        {"largest number", 4, {0xFF, 0xFF, 0xFF, 0xFF}, {"HKEY_LOCAL_MACHINE\\K\\V=4294967295"}},
        {"big-endian number", 5, {0x00, 0x00, 0x01, 0x02}, {"HKEY_LOCAL_MACHINE\\K\\V=258"}},
        {"list of texts", 7, {'o', 'n', 'e', 0, 't', 'w', 'o', 0, 0},
         {"HKEY_LOCAL_MACHINE\\K\\V=one", "HKEY_LOCAL_MACHINE\\K\\V=two"}},
        {"empty list", 7, {0}, {}},
        {"17 bytes", 3, Counting(17),
         {"HKEY_LOCAL_MACHINE\\K\\V=(3)", "00112233 44556677 8899AABB CCDDEEFF", "10"}},
        {"no bytes", 3, {}, {"HKEY_LOCAL_MACHINE\\K\\V=(3)", ""}},
        {"16 bytes", 3, Counting(16), {"HKEY_LOCAL_MACHINE\\K\\V=(3)", "00112233 44556677 8899AABB CCDDEEFF"}},
        {"5 bytes of another type", 11, Counting(5), {"HKEY_LOCAL_MACHINE\\K\\V=(11)", "00112233 44"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Format(c.type, c.data), c.lines) << c.what;
    }
}

class RegistryDumpTest : public DiagTest {
protected:
    void SetUp() override { ASSERT_TRUE(report_.Open(diag::kReportFileName)); }
};

TEST_F(RegistryDumpTest, the_setup_key_and_its_subkeys_are_dumped_with_the_builtin_values_hidden) {
    namespace registry = platform::registry;
    registry::Key setup;
    ASSERT_EQ(registry::Key::Create(registry::kSetupKey, &setup), platform::fs::Error::kSuccess);
    setup.SetString("DigestStart", "Secret1");
    setup.SetDword("RecordFileKey", 0x12345678);
    setup.SetString("Long", std::string(600, 'L'));
    setup.SetMultiString("Adapters", {"eth0", "eth1"});
    setup.SetBinary("Blob", Counting(17));
    setup.SetBinary("Empty", {});
    registry::Key sub;
    ASSERT_EQ(registry::Key::Create(std::string(registry::kSetupKey) + "\\Sub\\Deeper", &sub),
              platform::fs::Error::kSuccess);
    sub.SetDword("Level", 2);
    sub.SetString("DigestStart", "shown: not the Setup key's own");

    EXPECT_TRUE(diag::DumpRegistryKey(report_, "HKEY_LOCAL_MACHINE", registry::kSetupKey));
    const std::string key = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Orbisal\\Vantrel\\Setup";
    const std::string long_line = key + "\\Long=" + std::string(600, 'L');
    Lines lines = SplitLines(ReadText(ReportPath()));
    ASSERT_GE(lines.size(), 1u);
    EXPECT_EQ(lines[0], key + "\\Program Directory=" + machine_root_.ProgramDir());
    const Lines rest(lines.begin() + 1, lines.end());
    EXPECT_EQ(rest, (Lines{key + "\\DigestStart=(hidden)",
                           key + "\\RecordFileKey=(hidden)",
                           long_line.substr(0, 511),
                           long_line.substr(511),
                           key + "\\Adapters=eth0",
                           key + "\\Adapters=eth1",
                           key + "\\Blob=(3)",
                           "00112233 44556677 8899AABB CCDDEEFF",
                           "10",
                           key + "\\Empty=(3)",
                           "",
                           key + "\\Sub\\Deeper\\Level=2",
                           key + "\\Sub\\Deeper\\DigestStart=shown: not the Setup key's own"}));
}

TEST_F(RegistryDumpTest, a_key_that_cannot_be_opened_gives_its_line_and_a_failed_dump) {
    EXPECT_FALSE(diag::DumpRegistryKey(report_, "HKEY_LOCAL_MACHINE", "SOFTWARE\\Orbisal\\Absent"));
    EXPECT_FALSE(diag::DumpRegistryKey(report_, "HKEY_CURRENT_USER", "Software"));
    EXPECT_EQ(SplitLines(ReadText(ReportPath())),
              (Lines{"Error opening HKEY_LOCAL_MACHINE\\SOFTWARE\\Orbisal\\Absent", "Error opening HKEY_CURRENT_USER\\Software"}));
}

TEST_F(RegistryDumpTest, a_callback_stops_the_walk_and_flags_errors) {
    namespace registry = platform::registry;
    registry::Key key;
    ASSERT_EQ(registry::Key::Create("SOFTWARE\\Walk\\A", &key), platform::fs::Error::kSuccess);
    key.SetDword("one", 1);
    key.SetDword("two", 2);
    ASSERT_EQ(registry::Key::Create("SOFTWARE\\Walk\\B", &key), platform::fs::Error::kSuccess);
    key.SetDword("three", 3);
    Lines seen;
    const unsigned result = diag::RegistryWalk(
        report_, "HKEY_LOCAL_MACHINE\\SOFTWARE", "Walk",
        [&](const std::string& path, const std::string& name, std::uint32_t, std::span<const std::uint8_t>) -> unsigned {
            seen.push_back(path + ":" + name);
            return name == "two" ? diag::kWalkError : diag::kWalkGoOn;
        });
    EXPECT_EQ(result, diag::kWalkError) << "stopped, with the error";
    EXPECT_EQ(seen, (Lines{"HKEY_LOCAL_MACHINE\\SOFTWARE\\Walk\\A:one", "HKEY_LOCAL_MACHINE\\SOFTWARE\\Walk\\A:two"}));
}

}  // namespace
