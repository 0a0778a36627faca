#include "platform/net/messenger_mailslot.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>
#include <unistd.h>

#include "platform/net/name_services.h"

namespace platform::net {
namespace {

constexpr std::uint8_t kDirectUniqueDatagram = 0x10;
constexpr std::uint8_t kFirstFragmentBNode = 0x02;
constexpr std::uint8_t kSmbTransaction = 0x25;
constexpr std::uint8_t kTransactionWordCount = 17;
constexpr std::uint16_t kMailslotWrite = 1;
constexpr std::uint16_t kMailslotPriority = 1;
constexpr std::uint16_t kMailslotUnreliable = 2;
constexpr std::size_t kSmbHeaderSize = 32;
constexpr std::size_t kNamesSize = 2 * kEncodedNetBiosNameSize;

void PutBe16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

void PutLe16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void PutZeros(std::vector<std::uint8_t>& out, std::size_t count) { out.insert(out.end(), count, 0); }

std::atomic<std::uint16_t> next_datagram_id{1};

}  // namespace

bool IsNetBiosMachineName(std::string_view name) {
    if (name.empty() || name.size() > kNetBiosNameLength) return false;
    if (name.front() == ' ' || name.back() == ' ') return false;
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u >= 0x7F) return false;
        if (std::strchr("\\/:*?\"<>|", c) != nullptr) return false;
    }
    return true;
}

std::vector<std::uint8_t> EncodeNetBiosName(std::string_view name, std::uint8_t suffix) {
    std::uint8_t raw[kNetBiosNameLength + 1];
    std::memset(raw, ' ', kNetBiosNameLength);
    const std::size_t used = std::min(name.size(), kNetBiosNameLength);
    for (std::size_t i = 0; i < used; ++i) {
        raw[i] = static_cast<std::uint8_t>(std::toupper(static_cast<unsigned char>(name[i])));
    }
    raw[kNetBiosNameLength] = suffix;

    std::vector<std::uint8_t> encoded;
    encoded.reserve(kEncodedNetBiosNameSize);
    encoded.push_back(0x20);
    for (const std::uint8_t b : raw) {
        encoded.push_back(static_cast<std::uint8_t>('A' + (b >> 4)));
        encoded.push_back(static_cast<std::uint8_t>('A' + (b & 0x0F)));
    }
    encoded.push_back(0x00);
    return encoded;
}

std::string ComputerName() {
    char host[256] = {};
    if (::gethostname(host, sizeof(host) - 1) != 0) return {};
    std::string name(host, ::strnlen(host, sizeof(host)));
    name = name.substr(0, name.find('.'));
    if (name.size() > kNetBiosNameLength) name.resize(kNetBiosNameLength);
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

std::optional<std::vector<std::uint8_t>> BuildMessengerDatagram(const MailslotDatagram& datagram) {
    if (!IsNetBiosMachineName(datagram.machine_name)) return std::nullopt;
    const std::size_t smb_size = kMailslotSmbHeaderSize + datagram.data.size();
    if (kNamesSize + smb_size > 0xFFFF) return std::nullopt;

    std::vector<std::uint8_t> out;
    out.reserve(kNetBiosDatagramHeaderSize + kNamesSize + smb_size);
    out.push_back(kDirectUniqueDatagram);
    out.push_back(kFirstFragmentBNode);
    PutBe16(out, datagram.datagram_id);
    const auto* source = reinterpret_cast<const std::uint8_t*>(&datagram.source_address);
    out.insert(out.end(), source, source + 4);
    PutBe16(out, kNetBiosDatagramPort);
    PutBe16(out, static_cast<std::uint16_t>(kNamesSize + smb_size));
    PutBe16(out, 0);  // packet offset
    const auto source_name = EncodeNetBiosName(datagram.source_name, kWorkstationSuffix);
    const auto machine_name = EncodeNetBiosName(datagram.machine_name, kMessengerSuffix);
    out.insert(out.end(), source_name.begin(), source_name.end());
    out.insert(out.end(), machine_name.begin(), machine_name.end());

    const auto data_count = static_cast<std::uint16_t>(datagram.data.size());
    out.insert(out.end(), {0xFF, 'S', 'M', 'B', kSmbTransaction});
    PutZeros(out, kSmbHeaderSize - 5);
    out.push_back(kTransactionWordCount);
    PutLe16(out, 0);           // total parameter count
    PutLe16(out, data_count);  // total data count
    PutLe16(out, 0);           // max parameter count
    PutLe16(out, 0);           // max data count
    out.push_back(0);          // max setup count
    out.push_back(0);          // reserved
    PutLe16(out, 0);           // flags
    PutZeros(out, 4);          // timeout
    PutLe16(out, 0);           // reserved
    PutLe16(out, 0);           // parameter count
    PutLe16(out, 0);           // parameter offset
    PutLe16(out, data_count);
    PutLe16(out, static_cast<std::uint16_t>(kMailslotSmbHeaderSize));
    out.push_back(3);  // setup count
    out.push_back(0);  // reserved
    PutLe16(out, kMailslotWrite);
    PutLe16(out, kMailslotPriority);
    PutLe16(out, kMailslotUnreliable);
    PutLe16(out, static_cast<std::uint16_t>(sizeof(kMessengerMailslot) + datagram.data.size()));
    out.insert(out.end(), kMessengerMailslot, kMessengerMailslot + sizeof(kMessengerMailslot));
    out.insert(out.end(), datagram.data.begin(), datagram.data.end());
    return out;
}

int WriteMessengerMailslot(std::uint32_t address, std::string_view machine_name,
                           std::span<const std::uint8_t> data, std::uint16_t port) {
    if (address == 0 || !IsNetBiosMachineName(machine_name)) return EINVAL;
    errno = 0;
    const std::unique_ptr<UdpSocket> socket = CurrentNameServices().OpenUdp();
    if (!socket) return errno != 0 ? errno : EMFILE;
    if (const int error = socket->Connect(address, port); error != 0) return error;
    const auto datagram = BuildMessengerDatagram({.datagram_id = next_datagram_id.fetch_add(1),
                                                  .source_address = socket->LocalAddress(),
                                                  .source_name = ComputerName(),
                                                  .machine_name = std::string(machine_name),
                                                  .data = data});
    if (!datagram) return EINVAL;
    return socket->Send(*datagram);
}

}  // namespace platform::net
