#include "tests/engine/decode/frames/pcap_frames.h"

#include <pcap/pcap.h>

#include <algorithm>
#include <memory>

namespace test_frames {

std::optional<PcapFile> ReadPcap(const std::string& path) {
    char error[PCAP_ERRBUF_SIZE] = {};
    std::unique_ptr<pcap_t, decltype(&pcap_close)> pcap(pcap_open_offline(path.c_str(), error),
                                                        &pcap_close);
    if (!pcap) return std::nullopt;
    PcapFile file;
    file.link_type = pcap_datalink(pcap.get());
    pcap_pkthdr* header = nullptr;
    const u_char* data = nullptr;
    while (pcap_next_ex(pcap.get(), &header, &data) == 1) {
        const auto length = static_cast<uint16_t>(std::min<bpf_u_int32>(header->len, 0xFFFF));
        file.frames.push_back({length, Bytes(data, data + header->caplen)});
    }
    return file;
}

bool WritePcap(const std::string& path, int link_type, const std::vector<Bytes>& frames) {
    std::unique_ptr<pcap_t, decltype(&pcap_close)> pcap(pcap_open_dead(link_type, 65535), &pcap_close);
    if (!pcap) return false;
    pcap_dumper_t* dumper = pcap_dump_open(pcap.get(), path.c_str());
    if (!dumper) return false;
    timeval time{978307200, 0};
    for (const Bytes& frame : frames) {
        pcap_pkthdr header{};
        header.ts = time;
        header.caplen = static_cast<bpf_u_int32>(frame.size());
        header.len = static_cast<bpf_u_int32>(frame.size());
        pcap_dump(reinterpret_cast<u_char*>(dumper), &header, frame.data());
        time.tv_usec = (time.tv_usec + 10) % 1000000;
    }
    const bool flushed = pcap_dump_flush(dumper) == 0;
    pcap_dump_close(dumper);
    return flushed;
}

}  // namespace test_frames
