#pragma once
// Small ELF files written field by field for the version stamp's reader: a header, one area of
// notes at offset 0x100, and a section table naming it as a note section (or, for a file without
// sections, a program header table naming it as a note segment).

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace test_elf {

struct Note {
    std::string owner;  // written with its terminating NUL
    uint32_t type = 0;
    std::vector<uint32_t> words;  // the description
};

struct ElfImage {
    bool wide = true;        // ELF64, else ELF32
    bool big_endian = false;
    bool as_segment = false;  // a PT_NOTE segment and no sections, else an SHT_NOTE section
    uint32_t align = 4;       // the note area's alignment (the padding of owners and descriptions)
    std::vector<Note> notes;
};

inline void Put(std::vector<uint8_t>* out, uint64_t at, uint64_t value, int size, bool big_endian) {
    if (out->size() < at + static_cast<uint64_t>(size)) out->resize(at + static_cast<uint64_t>(size));
    for (int i = 0; i < size; ++i) {
        const int shift = 8 * (big_endian ? size - 1 - i : i);
        (*out)[at + static_cast<uint64_t>(i)] = static_cast<uint8_t>(value >> shift);
    }
}

inline std::vector<uint8_t> NoteArea(const ElfImage& e) {
    std::vector<uint8_t> area;
    const auto pad = [&] {
        while (area.size() % e.align != 0) area.push_back(0);
    };
    for (const Note& n : e.notes) {
        const uint64_t at = area.size();
        Put(&area, at, n.owner.size() + 1, 4, e.big_endian);
        Put(&area, at + 4, n.words.size() * 4, 4, e.big_endian);
        Put(&area, at + 8, n.type, 4, e.big_endian);
        area.insert(area.end(), n.owner.begin(), n.owner.end());
        area.push_back(0);
        pad();
        for (uint32_t w : n.words) Put(&area, area.size(), w, 4, e.big_endian);
        pad();
    }
    return area;
}

inline std::vector<uint8_t> Build(const ElfImage& e) {
    constexpr uint64_t kNotesAt = 0x100;
    const bool be = e.big_endian;
    std::vector<uint8_t> file(kNotesAt, 0);
    const uint8_t ident[] = {0x7f, 'E', 'L', 'F', static_cast<uint8_t>(e.wide ? 2 : 1),
                             static_cast<uint8_t>(be ? 2 : 1), 1};
    std::copy(std::begin(ident), std::end(ident), file.begin());
    Put(&file, 16, 3, 2, be);  // a shared object
    Put(&file, 18, e.wide ? 62 : 3, 2, be);
    Put(&file, 20, 1, 4, be);
    const std::vector<uint8_t> area = NoteArea(e);
    file.insert(file.end(), area.begin(), area.end());
    while (file.size() % 8 != 0) file.push_back(0);
    const uint64_t table = file.size();
    // Offsets of the header's table fields, and the entry sizes, of each class.
    const int address = e.wide ? 8 : 4;
    const uint64_t program_offset = e.wide ? 32 : 28, section_offset = e.wide ? 40 : 32;
    const uint64_t sizes_at = e.wide ? 52 : 40;  // e_ehsize, then the tables' entry sizes and counts
    const uint64_t program_entry = e.wide ? 56 : 32, section_entry = e.wide ? 64 : 40;
    Put(&file, sizes_at, e.wide ? 64 : 52, 2, be);
    if (e.as_segment) {
        Put(&file, program_offset, table, address, be);
        Put(&file, sizes_at + 2, program_entry, 2, be);
        Put(&file, sizes_at + 4, 1, 2, be);
        Put(&file, table, 4, 4, be);  // PT_NOTE
        if (e.wide) {
            Put(&file, table + 8, kNotesAt, 8, be);
            Put(&file, table + 32, area.size(), 8, be);
            Put(&file, table + 48, e.align, 8, be);
        } else {
            Put(&file, table + 4, kNotesAt, 4, be);
            Put(&file, table + 16, area.size(), 4, be);
            Put(&file, table + 28, e.align, 4, be);
        }
        file.resize(table + program_entry);
    } else {
        Put(&file, section_offset, table, address, be);
        Put(&file, sizes_at + 6, section_entry, 2, be);
        Put(&file, sizes_at + 8, 2, 2, be);  // the null section and the notes
        const uint64_t notes = table + section_entry;
        Put(&file, notes + 4, 7, 4, be);  // SHT_NOTE
        if (e.wide) {
            Put(&file, notes + 24, kNotesAt, 8, be);
            Put(&file, notes + 32, area.size(), 8, be);
            Put(&file, notes + 48, e.align, 8, be);
        } else {
            Put(&file, notes + 16, kNotesAt, 4, be);
            Put(&file, notes + 20, area.size(), 4, be);
            Put(&file, notes + 32, e.align, 4, be);
        }
        file.resize(notes + section_entry);
    }
    return file;
}

}  // namespace test_elf
