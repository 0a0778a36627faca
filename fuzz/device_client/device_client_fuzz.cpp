// Fuzzes the device client, the engine's side of the capture device, against a device that
// answers with the input's bytes: replies of any kind, tag, status, length and payload, messages
// nobody asked for, and a connection that ends in the middle.
//
// Input: a byte s, then s bytes of the client's script, then the device's answers.
//   Script bytes (each a call, in order, after the open; then the client closes):
//     0 Read 8192   1 Read 8200   2 Read of another size (the next script byte x 97)
//     3 ReadBlock 8192   4 ReadBlock 8200   5 Write (the next script byte: the frame's length)
//     6 QueryAdapter
//   Answers, one per request the device receives (the open first), until the input ends or the
//   client sends nothing more for a while (it waits for an answer); then the device closes the
//   connection:
//     op byte, u8 status index, u32 information, u16 n, then n payload bytes
//       op % 4 == 0: a reply header of the request's kind and tag, the payload after it
//       op % 4 == 1: the n bytes alone, as a whole message
//       op % 4 == 2: a reply of the request's tag and another kind (op / 4), the payload after it
//       op % 4 == 3: a message nobody asked for (tag op / 4), then the answer's reply as in 0
// Whatever comes, a call returns, never with more bytes than its buffer holds, and the client
// closes.

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "fuzz/support/byte_reader.h"
#include "fuzz/support/scratch_folder.h"
#include "include/capture/capture_block.h"
#include "include/capture/device_client.h"
#include "include/capture/device_protocol.h"
#include "include/capture/little_endian.h"

namespace {

using fuzz_support::Check;
using fuzz_support::Reader;

using Bytes = std::vector<std::uint8_t>;

// How long the device waits for the client's next request before it closes.
constexpr int kIdleMs = 20;

constexpr capture::DeviceStatus kStatuses[] = {
    capture::kStatusSuccess,     capture::kStatusUnsuccessful, capture::kStatusBufferTooSmall,
    capture::kStatusDeviceBusy,  capture::kStatusCancelled,    capture::kStatusInvalidHandle,
    0x00000103 /* pending */,    0xFFFFFFFF,
};

bool Send(int fd, const Bytes& message) {
    return ::send(fd, message.data(), message.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(message.size());
}

Bytes ReplyMessage(std::uint16_t kind, std::uint32_t tag, std::uint32_t status, std::uint32_t information,
                   std::span<const std::uint8_t> payload) {
    Bytes message(capture::kReplyHeaderSize);
    capture::StoreLe16(message.data(), kind);
    capture::StoreLe32(message.data() + 4, tag);
    capture::StoreLe32(message.data() + 8, status);
    capture::StoreLe32(message.data() + 12, information);
    message.insert(message.end(), payload.begin(), payload.end());
    return message;
}

// The device: answers each request from the input until it ends, then closes.
void ServeDevice(int listener, Reader answers) {
    const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return;
    std::vector<std::uint8_t> request(capture::kMaxRequestSize + 64);
    while (answers.Has(1)) {
        // A client that asks for nothing more is waiting for an answer it will not get (a read
        // may stay pending as long as no frame comes): the device then goes away.
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, kIdleMs) <= 0) break;
        const ssize_t got = ::recv(fd, request.data(), request.size(), 0);
        if (got <= 0) break;
        const std::uint16_t kind = got >= 2 ? capture::LoadLe16(request.data()) : 0;
        const std::uint32_t tag = got >= 8 ? capture::LoadLe32(request.data() + 4) : 0;
        const std::uint8_t op = answers.U8();
        const std::uint32_t status = kStatuses[answers.U8() % std::size(kStatuses)];
        const std::uint32_t information = answers.U32();
        const std::span<const std::uint8_t> payload = answers.Take(answers.U16());
        bool sent = true;
        switch (op % 4) {
            case 0:
                sent = Send(fd, ReplyMessage(kind, tag, status, information, payload));
                break;
            case 1:
                sent = Send(fd, Bytes(payload.begin(), payload.end()));
                break;
            case 2:
                sent = Send(fd, ReplyMessage(static_cast<std::uint16_t>(op / 4), tag, status, information, payload));
                break;
            case 3:
                sent = Send(fd, ReplyMessage(kind, op / 4, status, information, payload)) &&
                       Send(fd, ReplyMessage(kind, tag, status, information, payload));
                break;
        }
        if (!sent) break;
    }
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
}

void RunScript(capture::DeviceClient& client, Reader script) {
    while (script.Has(1)) {
        switch (script.U8() % 7) {
            case 0:
            case 1: {
                const bool second = script.at[-1] % 7 == 1;
                Bytes buffer(second ? capture::kReadSizeSet2 : capture::kReadSizeSet1);
                const capture::IoResult r = client.Read(buffer);
                Check(r.bytes <= buffer.size());
                break;
            }
            case 2: {
                Bytes buffer(static_cast<std::size_t>(script.U8()) * 97);
                const capture::IoResult r = client.Read(buffer);
                Check(r.bytes <= buffer.size());
                break;
            }
            case 3:
            case 4: {
                const bool second = script.at[-1] % 7 == 4;
                Bytes buffer(second ? capture::kReadSizeSet2 : capture::kReadSizeSet1, 0x5A);
                const capture::IoResult r = client.ReadBlock(buffer);
                Check(r.bytes <= buffer.size());
                if (r.status != capture::kStatusSuccess) Check(r.bytes == 0);
                break;
            }
            case 5: {
                const Bytes frame(script.U8(), 0x42);
                const capture::IoResult r = client.Write(frame);
                Check(r.bytes <= frame.size());
                break;
            }
            case 6: {
                const capture::AdapterResult r = client.QueryAdapter();
                if (r.address) Check(r.status == capture::kStatusSuccess);
                break;
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    Reader in{data + 1, data + size};
    const Reader script{in.at, in.at + std::min<std::size_t>(data[0], size - 1)};
    in.at = script.end;

    const std::string path = fuzz_support::ScratchFolder("vtl-fuzz-device.") + "/OrbisalVR01";
    ::unlink(path.c_str());
    const int listener = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    Check(listener >= 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    Check(path.size() < sizeof address.sun_path);
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    Check(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0);
    Check(::listen(listener, 1) == 0);
    std::thread device(ServeDevice, listener, in);

    {
        capture::DeviceClient client;
        if (client.Open(path) == capture::kStatusSuccess) {
            Check(client.IsOpen());
            RunScript(client, script);
        }
        client.Close();
        Check(!client.IsOpen());
    }
    // A device still waiting for the connection (the open failed before it connected) is let go.
    ::shutdown(listener, SHUT_RDWR);
    device.join();
    ::close(listener);
    ::unlink(path.c_str());
    return 0;
}
