// Writes the seed corpora of the fuzz targets from the project's own block layouts:
//   fuzz_corpus_generator <folder>     (normally fuzz/corpus)
// Each target's seeds go to <folder>/<target>/, one small file per case, named by what it holds.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/corpus_generator/bmp_reader_seeds.h"
#include "fuzz/corpus_generator/jpeg_files_seeds.h"
#include "fuzz/corpus_generator/capture_data_path_seeds.h"
#include "fuzz/corpus_generator/console_protocol_seeds.h"
#include "fuzz/corpus_generator/console_replies_seeds.h"
#include "fuzz/corpus_generator/console_requests_seeds.h"
#include "fuzz/corpus_generator/rpc_server_seeds.h"
#include "fuzz/corpus_generator/entry_seeds.h"
#include "fuzz/corpus_generator/group_import_seeds.h"
#include "fuzz/corpus_generator/version_stamp_seeds.h"
#include "include/capture/block_builder.h"
#include "include/capture/capture_block.h"
#include "include/capture/little_endian.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The fuzz input's first byte: how the walker treats records with unfetched data.
enum Selector : std::uint8_t { kNoMedium = 0, kEthernet = 1, kTokenRing = 2, kFddi = 3 };

Bytes EthernetFrame(std::uint16_t type, const Bytes& data) {
    Bytes frame = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB,
                   static_cast<std::uint8_t>(type >> 8), static_cast<std::uint8_t>(type)};
    frame.insert(frame.end(), data.begin(), data.end());
    return frame;
}

Bytes IpStart() { return {0x45, 0x00, 0x00, 0x3C, 0x1C, 0x46, 0x40, 0x00, 0x40, 0x06}; }

struct Record {
    std::uint64_t timestamp;
    std::uint16_t frame_length;
    Bytes captured;
};

Bytes Block(std::uint32_t sequence, const std::vector<Record>& records) {
    Bytes buffer(capture::kMaxBlockSize);
    capture::BlockBuilder builder(buffer);
    for (const Record& record : records) builder.Append(record.timestamp, record.frame_length, record.captured);
    buffer.resize(builder.Finish(sequence));
    return buffer;
}

Bytes Input(Selector selector, const Bytes& block) {
    Bytes input = {selector};
    input.insert(input.end(), block.begin(), block.end());
    return input;
}

std::vector<Record> EthernetRecords() {
    return {
        {0x0102030405060708u, 74, EthernetFrame(0x0800, IpStart())},
        {0x0000000100000010u, 1514, EthernetFrame(0x0800, {0, 0, 0, 0, 0x45, 0x00})},
        {0x20u, 60, EthernetFrame(0x0806, {0x00, 0x01, 0x08, 0x00, 0x06, 0x04})},
    };
}

bool Write(const std::filesystem::path& folder, const std::string& name, const Bytes& bytes) {
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool WriteSeeds(const std::filesystem::path& folder, const std::vector<std::pair<std::string, Bytes>>& seeds) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    for (const auto& [name, bytes] : seeds) {
        if (!Write(folder, name, bytes)) {
            std::fprintf(stderr, "cannot write %s\n", (folder / name).c_str());
            return false;
        }
    }
    return true;
}

bool WriteBlockWalkerCorpus(const std::filesystem::path& folder) {
    std::vector<std::pair<std::string, Bytes>> seeds;

    seeds.emplace_back("empty_block", Input(kEthernet, Block(1, {})));
    const Bytes ethernet = Block(7, EthernetRecords());
    seeds.emplace_back("ethernet_records", Input(kEthernet, ethernet));
    seeds.emplace_back("ethernet_records_unfiltered", Input(kNoMedium, ethernet));

    // Token Ring: AC, FC, destination, source with bit 7 set, routing information of 6 bytes, 802.2.
    const Bytes routed = {0x10, 0x40, 1, 2, 3, 4, 5, 6, 0x87, 8, 9, 10, 11, 12,
                          0xC6, 0x30, 0x01, 0x10, 0x02, 0x20, 0xAA, 0xAA, 0x03, 0, 0, 0, 0x08, 0x00};
    const Bytes routed_unfetched = {0x10, 0x40, 1, 2, 3, 4, 5, 6, 0x87, 8, 9, 10, 11, 12,
                                    0xC6, 0x30, 0x01, 0x10, 0x02, 0x20, 0, 0, 0, 0, 0xAA, 0xAA};
    const Bytes plain_ring = {0x10, 0x40, 1, 2, 3, 4, 5, 6, 0x07, 8, 9, 10, 11, 12, 0xAA, 0xAA, 0x03, 0, 0, 0, 0x08, 0x00};
    seeds.emplace_back("token_ring_records",
                       Input(kTokenRing, Block(2, {{5, 80, routed}, {6, 90, routed_unfetched}, {7, 60, plain_ring}})));

    const Bytes fddi = {0x50, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0xAA, 0xAA, 0x03, 0, 0, 0, 0x08, 0x00};
    const Bytes fddi_unfetched = {0x50, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0, 0, 0, 0};
    seeds.emplace_back("fddi_records", Input(kFddi, Block(3, {{1, 60, fddi}, {2, 1500, fddi_unfetched}})));

    seeds.emplace_back("largest_record",
                       Input(kEthernet, Block(4, {{1, 8171, Bytes(capture::kMaxRecordLength - capture::kRecordOverhead, 0x41)}})));

    std::vector<Record> many;
    for (std::uint64_t i = 1; i <= 60; ++i) {
        many.push_back({i, 60, EthernetFrame(0x0800, Bytes(static_cast<std::size_t>(20 + i), static_cast<std::uint8_t>(i)))});
    }
    seeds.emplace_back("many_records", Input(kEthernet, Block(5, many)));

    // Damaged blocks: each ends the walk in its own way.
    Bytes no_end_mark = ethernet;
    no_end_mark.resize(no_end_mark.size() - capture::kEndMarkSize);
    seeds.emplace_back("no_end_mark", Input(kEthernet, no_end_mark));

    const std::size_t third = 4 + EthernetRecords()[0].captured.size() + 13 + EthernetRecords()[1].captured.size() + 13;
    Bytes head_cut = ethernet;
    head_cut.resize(third + 4);
    seeds.emplace_back("record_head_cut_short", Input(kEthernet, head_cut));

    Bytes zero_length = ethernet;
    capture::StoreLe16(zero_length.data() + third + 8, 0);
    seeds.emplace_back("zero_record_length", Input(kEthernet, zero_length));

    Bytes oversized = ethernet;
    capture::StoreLe16(oversized.data() + third + 8, 0xFFFF);
    seeds.emplace_back("oversized_record_length", Input(kEthernet, oversized));

    Bytes undersized = ethernet;
    capture::StoreLe16(undersized.data() + third + 8, 5);
    seeds.emplace_back("undersized_record_length", Input(kEthernet, undersized));

    seeds.emplace_back("sequence_only", Input(kEthernet, {0x09, 0x00, 0x00, 0x00}));

    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    for (const auto& [name, bytes] : seeds) {
        if (!Write(folder, name, bytes)) {
            std::fprintf(stderr, "cannot write %s\n", (folder / name).c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_corpus_generator <corpus folder>\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    if (!WriteBlockWalkerCorpus(root / "block_walker")) return 1;
    const bool written = WriteSeeds(root / "bmp_reader", BmpReaderSeeds()) &&
                         WriteSeeds(root / "version_stamp", VersionStampSeeds()) &&
                         WriteSeeds(root / "capture_data_path", CaptureDataPathSeeds()) &&
                         WriteSeeds(root / "console_protocol", ConsoleProtocolSeeds()) &&
                         WriteSeeds(root / "console_replies", ConsoleRepliesSeeds()) &&
                         WriteSeeds(root / "console_requests", ConsoleRequestsSeeds()) &&
                         WriteSeeds(root / "group_import", GroupImportSeeds()) &&
                         WriteSeeds(root / "device_requests", DeviceRequestsSeeds()) &&
                         WriteSeeds(root / "registry_hive", RegistryHiveSeeds()) &&
                         WriteSeeds(root / "rpc_server", RpcServerSeeds()) &&
                         WriteSeeds(root / "ini_document", IniDocumentSeeds()) &&
                         WriteSeeds(root / "jpeg_files", JpegFilesSeeds()) &&
                         WriteSeeds(root / "ratings_file", RatingsFileSeeds()) &&
                         WriteSeeds(root / "netware_directory", NetWareDirectorySeeds()) &&
                         WriteSeeds(root / "vxd_control", VxdControlSeeds());
    return written ? 0 : 1;
}
