// The version stamp's reader on small ELF files written field by field, and on files that carry
// none. The stamps of the build's own programs and libraries are checked by tests/cmake.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/process/version_stamp.h"
#include "tests/platform/process/elf_image.h"
#include "tests/support/temp_dir.h"

namespace {

using platform::process::ReadVersionStamp;
using platform::process::VersionStamp;
using test_elf::ElfImage;
using test_elf::Note;

const Note kVersion{"Vantrel", 1, {4, 0, 228}};

std::string Write(const test_support::TempDir& dir, const std::string& name, const std::vector<uint8_t>& bytes) {
    return dir.WriteFile(name, std::string(bytes.begin(), bytes.end()));
}

TEST(VersionStampTest, the_note_is_read_in_each_class_byte_order_and_table) {
    const test_support::TempDir dir("vtl-version-stamp");
    const Note build_id{"GNU", 3, {0x11111111, 0x22222222, 0x33333333, 0x44444444, 0x55555555}};
    const struct Case {
        const char* name;
        ElfImage image;
        VersionStamp expected;
    } cases[] = {
        {"elf64_le_section", {true, false, false, 4, {kVersion}}, {4, 0, 228}},
        {"elf32_be_section", {false, true, false, 4, {kVersion}}, {4, 0, 228}},
        {"elf64_be_segment_only", {true, true, true, 4, {kVersion}}, {4, 0, 228}},
        {"elf32_le_segment_only", {false, false, true, 4, {{"Vantrel", 1, {3, 5, 7}}}}, {3, 5, 7}},
        // Behind another owner's note, in an area padded to 8 bytes as GNU property notes are.
        {"after_build_id", {true, false, false, 4, {build_id, kVersion}}, {4, 0, 228}},
        {"eight_byte_padding", {true, false, false, 8, {{"GNU", 5, {1, 2, 3}}, kVersion}}, {4, 0, 228}},
        {"largest_numbers", {true, false, false, 4, {{"Vantrel", 1, {0xFFFFFFFF, 0x10000, 0x80000000}}}},
         {0xFFFFFFFF, 0x10000, 0x80000000}},
    };
    for (const Case& c : cases) {
        const std::string path = Write(dir, c.name, test_elf::Build(c.image));
        EXPECT_EQ(ReadVersionStamp(path), std::optional<VersionStamp>(c.expected)) << c.name;
    }
}

TEST(VersionStampTest, files_without_the_note_give_none) {
    const test_support::TempDir dir("vtl-version-stamp");
    const std::vector<uint8_t> stamped = test_elf::Build({true, false, false, 4, {kVersion}});
    std::vector<uint8_t> bad_magic = stamped;
    bad_magic[1] = 'e';
    std::vector<uint8_t> bad_class = stamped;
    bad_class[4] = 3;
    const struct Case {
        const char* name;
        std::optional<std::vector<uint8_t>> bytes;  // none: the file is not made
    } cases[] = {
        {"missing", std::nullopt},
        {"empty", std::vector<uint8_t>{}},
        {"text", std::vector<uint8_t>{'[', 'P', 'o', 'r', 't', ']', '\n', '8', '0', '=', 'h', 't', 't', 'p', '\n'}},
        {"header_only", std::vector<uint8_t>(stamped.begin(), stamped.begin() + 64)},
        {"cut_in_the_notes", std::vector<uint8_t>(stamped.begin(), stamped.begin() + 0x110)},
        {"bad_magic", bad_magic},
        {"bad_class", bad_class},
        {"no_notes", test_elf::Build({true, false, false, 4, {}})},
        {"another_owner", test_elf::Build({true, false, false, 4, {{"Vantrex", 1, {4, 0, 228}}}})},
        {"another_type", test_elf::Build({true, false, false, 4, {{"Vantrel", 2, {4, 0, 228}}}})},
        {"owner_without_its_nul", test_elf::Build({true, false, false, 4, {{"Vantre", 1, {4, 0, 228}}}})},
        {"short_description", test_elf::Build({false, false, false, 4, {{"Vantrel", 1, {4, 0}}}})},
    };
    for (const Case& c : cases) {
        const std::string path = c.bytes ? Write(dir, c.name, *c.bytes) : dir.Join(c.name);
        EXPECT_EQ(ReadVersionStamp(path), std::nullopt) << c.name;
    }
    EXPECT_EQ(ReadVersionStamp(dir.Path()), std::nullopt) << "a directory";
    // This test program is an ELF file the build does not stamp.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    EXPECT_EQ(ReadVersionStamp(self), std::nullopt) << self;
}

TEST(VersionStampTest, a_note_running_past_its_area_ends_the_walk) {
    const test_support::TempDir dir("vtl-version-stamp");
    std::vector<uint8_t> bytes = test_elf::Build({true, false, false, 4, {{"GNU", 3, {1}}, kVersion}});
    // The first note's description size is made to reach past the area: the walk stops there
    // instead of reading beyond it.
    test_elf::Put(&bytes, 0x100 + 4, 0x7FFFFFF0, 4, false);
    EXPECT_EQ(ReadVersionStamp(Write(dir, "overlong", bytes)), std::nullopt);
}

}  // namespace
