// ELF files for the version stamp reader: the note in each class and byte order, in a section or
// a segment, behind other notes, and damaged ones that end the reading in each of its checks.

#include "fuzz/corpus_generator/version_stamp_seeds.h"

#include "tests/platform/process/elf_image.h"

std::vector<std::pair<std::string, std::vector<std::uint8_t>>> VersionStampSeeds() {
    using test_elf::Build;
    using test_elf::Note;
    const Note version{"Vantrel", 1, {4, 0, 228}};
    const Note build_id{"GNU", 3, {0x11111111, 0x22222222, 0x33333333, 0x44444444, 0x55555555}};
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> seeds;
    const std::vector<std::uint8_t> elf64 = Build({true, false, false, 4, {build_id, version}});
    seeds.emplace_back("elf64_section", elf64);
    seeds.emplace_back("elf32_big_endian_section", Build({false, true, false, 4, {version}}));
    seeds.emplace_back("elf64_segment_only", Build({true, false, true, 4, {version}}));
    seeds.emplace_back("elf32_segment_only", Build({false, false, true, 4, {version}}));
    seeds.emplace_back("eight_byte_padding", Build({true, false, false, 8, {{"GNU", 5, {1, 2, 3}}, version}}));
    seeds.emplace_back("cut_in_the_notes", std::vector<std::uint8_t>(elf64.begin(), elf64.begin() + 0x118));
    std::vector<std::uint8_t> overlong = elf64;
    test_elf::Put(&overlong, 0x100 + 4, 0x7FFFFFF0, 4, false);
    seeds.emplace_back("note_past_its_area", overlong);
    std::vector<std::uint8_t> many_sections = elf64;
    test_elf::Put(&many_sections, 60, 0, 2, false);  // the count from section 0's size
    test_elf::Put(&many_sections, elf64.size() - 128 + 32, 0xFFFFFF, 8, false);
    seeds.emplace_back("extended_section_count", many_sections);
    return seeds;
}
