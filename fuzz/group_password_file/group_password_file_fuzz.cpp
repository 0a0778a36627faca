// Fuzzes the group password file vtldbase.vrt: its records as any bytes leave them, looked up,
// set and deleted as the logins and the group dialog do.
//
// Input: a u16 (little-endian) n, the file's first n bytes, then steps of an op byte and its
// operands (words little-endian):
//   0 look up   u32 low, u32 high
//   1 set       u32 group, u32 low, u32 high
//   2 delete    u32 group
//   3 a digest the file holds: u8 record index; look it up (and set or delete its group when the
//     op byte's bit 7 is set)
// No look-up ever answers the free group; a set that succeeds is found by its digest under its
// group; a delete that succeeds leaves the group's first record free.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "fuzz/support/byte_reader.h"
#include "fuzz/support/scratch_folder.h"
#include "include/password/group_password_file.h"

namespace {

using fuzz_support::Check;
using fuzz_support::Reader;

std::string FileBytes() {
    std::ifstream in("vtldbase.vrt", std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::uint32_t Word(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
    return v;
}

// The group of the first whole record of `group`, free or not: its offset, or npos.
std::size_t FirstRecordOf(const std::string& bytes, std::uint32_t group) {
    for (std::size_t at = 0; at + 12 <= bytes.size(); at += 12) {
        if (Word(bytes, at) == group) return at;
    }
    return std::string::npos;
}

void LookUp(std::uint32_t low, std::uint32_t high) {
    std::uint32_t group = 0x12345678;
    if (password::LookupGroupPassword(low, high, &group) == password::kPasswordOk) {
        Check(group != password::kFreeRecordGroup);
    } else {
        Check(group == 0x12345678);
    }
}

void Set(std::uint32_t group, std::uint32_t low, std::uint32_t high) {
    if (password::SetGroupPassword(group, low, high) != password::kPasswordOk) return;
    std::uint32_t found = 0;
    // The free group cannot hold a password: a set of it stores nothing that logs in.
    if (group == password::kFreeRecordGroup) return;
    Check(password::LookupGroupPassword(low, high, &found) == password::kPasswordOk);
    Check(found == group);
}

void Delete(std::uint32_t group) {
    const std::string before = FileBytes();
    const std::size_t first = FirstRecordOf(before, group);
    if (password::DeleteGroupPassword(group) != password::kPasswordOk) return;
    const std::string after = FileBytes();
    if (first != std::string::npos) {
        Check(Word(after, first) == password::kFreeRecordGroup);
        Check(after.substr(first + 4, 8) == before.substr(first + 4, 8));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    // The file is found in the current directory, as the programs find it in theirs; the
    // fuzzer's own comes back after the input, as it reads its seeds by the names it was given.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(fuzz_support::ScratchFolder("vtl-fuzz-vrt."));
    struct Back {
        const std::filesystem::path& to;
        ~Back() { std::filesystem::current_path(to); }
    } back{previous};
    Reader in{data + 2, data + size};
    const std::size_t n = std::min<std::size_t>(data[0] | data[1] << 8, static_cast<std::size_t>(in.end - in.at));
    {
        std::ofstream out("vtldbase.vrt", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(in.at), static_cast<std::streamsize>(n));
    }
    in.at += n;
    for (int steps = 0; steps < 32 && in.Has(1); ++steps) {
        const std::uint8_t op = in.U8();
        switch (op & 3) {
            case 0: {
                const std::uint32_t low = in.U32();
                LookUp(low, in.U32());
                break;
            }
            case 1: {
                const std::uint32_t group = in.U32();
                const std::uint32_t low = in.U32();
                Set(group, low, in.U32());
                break;
            }
            case 2:
                Delete(in.U32());
                break;
            case 3: {
                const std::string bytes = FileBytes();
                const std::size_t records = bytes.size() / 12;
                if (records == 0) break;
                const std::size_t at = (in.U8() % records) * 12;
                const std::uint32_t group = Word(bytes, at);
                const std::uint32_t low = Word(bytes, at + 4);
                const std::uint32_t high = Word(bytes, at + 8);
                LookUp(low, high);
                if ((op & 0x80) != 0) {
                    Set(group, low, high);
                    Delete(group);
                }
                break;
            }
        }
    }
    return 0;
}
