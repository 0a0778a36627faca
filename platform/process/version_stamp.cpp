#include "platform/process/version_stamp.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/process/version_note.h"

namespace platform::process {
namespace {

constexpr uint32_t kSectionNote = 7;  // SHT_NOTE
constexpr uint32_t kSegmentNote = 4;  // PT_NOTE
// Note areas are a few hundred bytes; anything far larger is no note area of a real file.
constexpr uint64_t kMaxNoteArea = 1u << 20;
constexpr uint32_t kMaxTableEntries = 0x10000;
constexpr std::string_view kOwner(VTL_VERSION_NOTE_OWNER, sizeof VTL_VERSION_NOTE_OWNER);

// The ELF header's fields that lead to the notes, in the file's class and byte order.
class ElfFile {
public:
    explicit ElfFile(const ReadAt& read_at) : read_at_(read_at) {}

    bool ReadHeader() {
        uint8_t ident[16];
        if (!read_at_(0, sizeof ident, ident)) return false;
        if (std::memcmp(ident, "\x7f" "ELF", 4) != 0) return false;
        if (ident[4] != 1 && ident[4] != 2) return false;
        if (ident[5] != 1 && ident[5] != 2) return false;
        wide_ = ident[4] == 2;
        big_endian_ = ident[5] == 2;
        uint8_t header[64];
        const std::size_t size = wide_ ? 64 : 52;
        if (!read_at_(0, size, header)) return false;
        if (wide_) {
            program_table_ = Get(header + 32, 8);
            section_table_ = Get(header + 40, 8);
            program_entry_ = static_cast<uint32_t>(Get(header + 54, 2));
            program_count_ = static_cast<uint32_t>(Get(header + 56, 2));
            section_entry_ = static_cast<uint32_t>(Get(header + 58, 2));
            section_count_ = static_cast<uint32_t>(Get(header + 60, 2));
        } else {
            program_table_ = Get(header + 28, 4);
            section_table_ = Get(header + 32, 4);
            program_entry_ = static_cast<uint32_t>(Get(header + 42, 2));
            program_count_ = static_cast<uint32_t>(Get(header + 44, 2));
            section_entry_ = static_cast<uint32_t>(Get(header + 46, 2));
            section_count_ = static_cast<uint32_t>(Get(header + 48, 2));
        }
        // More sections than the header's field holds: the count stands in section 0's size.
        if (section_count_ == 0 && section_table_ != 0 && section_entry_ >= EntrySize(true)) {
            uint8_t first[64];
            if (!read_at_(section_table_, EntrySize(true), first)) return false;
            const uint64_t count = wide_ ? Get(first + 32, 8) : Get(first + 20, 4);
            section_count_ = static_cast<uint32_t>(std::min<uint64_t>(count, kMaxTableEntries));
        }
        return true;
    }

    std::optional<VersionStamp> FromSections() const {
        if (section_table_ == 0 || section_entry_ < EntrySize(true)) return std::nullopt;
        for (uint32_t i = 0; i < section_count_; ++i) {
            uint8_t entry[64];
            if (!read_at_(section_table_ + uint64_t{i} * section_entry_, EntrySize(true), entry)) return std::nullopt;
            if (Get(entry + 4, 4) != kSectionNote) continue;
            const uint64_t offset = wide_ ? Get(entry + 24, 8) : Get(entry + 16, 4);
            const uint64_t size = wide_ ? Get(entry + 32, 8) : Get(entry + 20, 4);
            const uint64_t align = wide_ ? Get(entry + 48, 8) : Get(entry + 32, 4);
            if (auto stamp = FromNotes(offset, size, align)) return stamp;
        }
        return std::nullopt;
    }

    std::optional<VersionStamp> FromSegments() const {
        if (program_table_ == 0 || program_entry_ < EntrySize(false)) return std::nullopt;
        for (uint32_t i = 0; i < program_count_; ++i) {
            uint8_t entry[56];
            if (!read_at_(program_table_ + uint64_t{i} * program_entry_, EntrySize(false), entry)) return std::nullopt;
            if (Get(entry, 4) != kSegmentNote) continue;
            const uint64_t offset = wide_ ? Get(entry + 8, 8) : Get(entry + 4, 4);
            const uint64_t size = wide_ ? Get(entry + 32, 8) : Get(entry + 16, 4);
            const uint64_t align = wide_ ? Get(entry + 48, 8) : Get(entry + 28, 4);
            if (auto stamp = FromNotes(offset, size, align)) return stamp;
        }
        return std::nullopt;
    }

private:
    std::size_t EntrySize(bool section) const {
        if (section) return wide_ ? 64 : 40;
        return wide_ ? 56 : 32;
    }

    uint64_t Get(const uint8_t* p, int size) const {
        uint64_t value = 0;
        for (int i = 0; i < size; ++i) {
            const uint8_t byte = big_endian_ ? p[i] : p[size - 1 - i];
            value = value << 8 | byte;
        }
        return value;
    }

    // Walks one area of notes: each a 12-byte head (owner size, description size, type), the
    // owner, and the description; the description and the next note start at the area's
    // alignment (8 for the areas aligned so, else 4) from the note's start.
    std::optional<VersionStamp> FromNotes(uint64_t offset, uint64_t size, uint64_t align) const {
        if (size < 12 || size > kMaxNoteArea) return std::nullopt;
        std::vector<uint8_t> area(static_cast<std::size_t>(size));
        if (!read_at_(offset, area.size(), area.data())) return std::nullopt;
        const uint64_t unit = align == 8 ? 8 : 4;
        const auto padded = [unit](uint64_t n) { return (n + unit - 1) / unit * unit; };
        uint64_t at = 0;
        while (size - at >= 12) {
            const uint8_t* head = area.data() + at;
            const uint64_t owner_size = Get(head, 4);
            const uint64_t description_size = Get(head + 4, 4);
            const uint64_t type = Get(head + 8, 4);
            const uint64_t owner_at = at + 12;
            const uint64_t description_at = at + padded(12 + owner_size);
            if (description_at > size || description_size > size - description_at) return std::nullopt;
            const std::string_view owner(reinterpret_cast<const char*>(area.data() + owner_at),
                                         static_cast<std::size_t>(owner_size));
            if (owner == kOwner && type == VTL_VERSION_NOTE_TYPE && description_size >= 12) {
                const uint8_t* d = area.data() + description_at;
                return VersionStamp{static_cast<uint32_t>(Get(d, 4)), static_cast<uint32_t>(Get(d + 4, 4)),
                                    static_cast<uint32_t>(Get(d + 8, 4))};
            }
            const uint64_t next = at + padded(description_at - at + description_size);
            if (next > size) break;
            at = next;
        }
        return std::nullopt;
    }

    const ReadAt& read_at_;
    bool wide_ = false;
    bool big_endian_ = false;
    uint64_t program_table_ = 0;
    uint64_t section_table_ = 0;
    uint32_t program_entry_ = 0;
    uint32_t program_count_ = 0;
    uint32_t section_entry_ = 0;
    uint32_t section_count_ = 0;
};

}  // namespace

std::optional<VersionStamp> FindVersionStamp(const ReadAt& read_at) {
    ElfFile file(read_at);
    if (!file.ReadHeader()) return std::nullopt;
    if (auto stamp = file.FromSections()) return stamp;
    return file.FromSegments();
}

std::optional<VersionStamp> ReadVersionStamp(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    const ReadAt read_at = [fd](uint64_t offset, std::size_t size, uint8_t* out) {
        if (offset > static_cast<uint64_t>(INT64_MAX) - size) return false;
        std::size_t done = 0;
        while (done < size) {
            const ssize_t got = ::pread(fd, out + done, size - done, static_cast<off_t>(offset + done));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return false;
            done += static_cast<std::size_t>(got);
        }
        return true;
    };
    std::optional<VersionStamp> stamp = FindVersionStamp(read_at);
    ::close(fd);
    return stamp;
}

}  // namespace platform::process
