#pragma once
// The messenger service's mailslot "\\machine\mailslot\messngr" on a Linux machine, which has
// no mailslots: a write to it is delivered as Windows put it on the wire, one NetBIOS datagram
// to UDP port 138 of the machine, carrying an SMB mailslot write to "\MAILSLOT\MESSNGR".
//
//   NetBIOS direct unique datagram (big-endian)
//     0 type 0x10 | 1 flags 0x02 (first and only fragment, B node) | 2-3 datagram id |
//     4-7 source IP | 8-9 source port 138 | 10-11 length of what follows the next field |
//     12-13 packet offset 0 | 14 source name (34) | 48 destination name (34) | 82 SMB
//   NetBIOS name (34): 0x20, the 16 name bytes (name upper-cased and padded with blanks to 15,
//     then the suffix) each as two letters 'A' + nibble, high nibble first, then 0x00
//   SMB (little-endian)
//     0 FF 'S' 'M' 'B' | 4 command 0x25 (transaction) | 5-31 zero (status, flags, ids)
//     32 word count 17 | 33 total parameter count 0 | 35 total data count n |
//     37 max parameter count 0 | 39 max data count 0 | 41 max setup count 0 | 42 reserved |
//     43 flags 0 | 45 timeout 0 | 49 reserved | 51 parameter count 0 | 53 parameter offset 0 |
//     55 data count n | 57 data offset 87 | 59 setup count 3 | 60 reserved |
//     61 setup: 1 (mailslot write), 1 (priority), 2 (unreliable class) | 67 byte count 18 + n |
//     69 "\MAILSLOT\MESSNGR" and a NUL | 87 the n data bytes
//
// The datagram comes from the computer name with suffix 0x00 (the workstation name) and goes to
// the machine name with suffix 0x03, the messenger's name. It is one datagram whatever its size;
// the sender's UDP port is any free one.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::net {

inline constexpr std::uint16_t kNetBiosDatagramPort = 138;
inline constexpr std::size_t kNetBiosNameLength = 15;
inline constexpr std::size_t kEncodedNetBiosNameSize = 34;
inline constexpr std::size_t kNetBiosDatagramHeaderSize = 14;
inline constexpr std::size_t kMailslotSmbHeaderSize = 87;  // data offset of the mailslot write
inline constexpr std::uint8_t kWorkstationSuffix = 0x00;
inline constexpr std::uint8_t kMessengerSuffix = 0x03;
inline constexpr char kMessengerMailslot[] = "\\MAILSLOT\\MESSNGR";

static_assert(kEncodedNetBiosNameSize == 1 + 32 + 1);
static_assert(kMailslotSmbHeaderSize == 32 + 1 + 17 * 2 + 2 + sizeof(kMessengerMailslot));

// A name the messenger can be reached by: 1 to 15 characters, printable, none of the characters
// that would make "\\machine\mailslot\messngr" name another path (\ / : * ? " < > | and blanks
// at the ends).
bool IsNetBiosMachineName(std::string_view name);

// The 34-byte encoded form of a NetBIOS name (at most 15 characters are used).
std::vector<std::uint8_t> EncodeNetBiosName(std::string_view name, std::uint8_t suffix);

// This machine's computer name: its host name's first label, upper-cased, at most 15 characters;
// empty when the host name cannot be read.
std::string ComputerName();

struct MailslotDatagram {
    std::uint16_t datagram_id = 0;
    std::uint32_t source_address = 0;  // network byte order
    std::string source_name;           // the computer name
    std::string machine_name;          // the messenger's machine
    std::span<const std::uint8_t> data;
};

// The datagram's bytes; none when the machine name is not a NetBIOS machine name or the data
// would not fit a datagram's 16-bit length.
std::optional<std::vector<std::uint8_t>> BuildMessengerDatagram(const MailslotDatagram& datagram);

// Writes `data` in one write to the messenger mailslot of `machine_name` at `address` (network
// byte order): the datagram to UDP `port` of that address. 0 when it was sent; EINVAL for a
// machine name that is not a NetBIOS machine name, for address 0 or for data too long; else the
// errno of the socket call that failed.
int WriteMessengerMailslot(std::uint32_t address, std::string_view machine_name,
                           std::span<const std::uint8_t> data,
                           std::uint16_t port = kNetBiosDatagramPort);

}  // namespace platform::net
