// Fuzzes what a peer of the device socket can make vtlsrv do: each message goes through the device
// server's request handling into the driver's own side (the adapter binding with its data path and
// read-blocks batches) over an adapter that keeps what it is asked to send. The driver holds the
// right to send raw frames, so a peer's bytes must never make it send anything but the frame of a
// write request that decoded whole, and once; every reply must decode and answer a request.
//
// Input: a settings byte (bit 0 `MultiCPU` 2, bits 1-2 `DiagnosticMode`), then steps, each an op
// byte and its bytes:
//   op % 4 == 0: a message to the device, u16 length (little-endian) and that many bytes
//   op % 4 == 1: a frame received, u16 length and the frame
//   op % 4 == 2: the end of a burst
//   op % 4 == 3: the connection ends (cleanup and close, as the server does) and a new one begins,
//                as it does after a message the server refuses

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <span>
#include <vector>

#include "drivers/nt/adapter_binding.h"
#include "include/capture/device_protocol.h"
#include "platform/capture/device_server.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void Check(bool condition) {
    if (!condition) std::abort();
}

class SendingAdapter final : public platform::capture::Adapter {
public:
    platform::capture::AdapterFailure Create() override { return platform::capture::AdapterFailure::kNone; }
    platform::capture::AdapterFailure Open(::capture::Medium) override { return platform::capture::AdapterFailure::kNone; }
    std::string FailureText() const override { return {}; }
    std::uint32_t LargestFrameSize() const override { return 1514; }
    std::optional<::capture::HardwareAddress> HardwareAddress() const override {
        return ::capture::HardwareAddress{0x02, 0, 0x5E, 0x10, 0x20, 0x30};
    }
    void Start(platform::capture::FrameSink&) override {}
    bool Send(std::span<const std::uint8_t> frame) override {
        std::lock_guard guard(lock);
        sent.emplace_back(frame.begin(), frame.end());
        return true;
    }
    void Close() override {}

    std::mutex lock;
    std::vector<Bytes> sent;
};


// One connection's view: the requests it made and the replies that came back.
struct Peer {
    std::mutex lock;
    // Requests by tag and kind (a peer may use a tag again), each with the replies still owed.
    std::map<std::pair<std::uint32_t, ::capture::RequestKind>, std::uint32_t> owed;
    std::deque<Bytes> writes;                      // frames of the write requests handed on, in order
    std::uint32_t replies = 0;
};

std::uint16_t Le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    driver::DriverSettings settings;
    settings.multi_cpu = (data[0] & 1) ? 2 : 1;
    settings.diagnostic_mode = (data[0] >> 1) & 3;
    const driver::LocalNetwork local{0xC0A80100, 0xFFFFFF00};
    SendingAdapter adapter;
    driver::AdapterBinding binding(settings, local, adapter);

    std::vector<Bytes> handed;  // every frame a decoded write request carried, over all connections
    auto peer = std::make_shared<Peer>();
    bool opened = false;

    const auto end_connection = [&] {
        if (opened) {
            binding.Cleanup();
            binding.Close();
        }
        // The end of a handle answers whatever it still waited for: no reader is left hanging.
        {
            std::lock_guard guard(peer->lock);
            for (const auto& [request, owed] : peer->owed) Check(owed == 0);
        }
        opened = false;
        peer = std::make_shared<Peer>();
    };

    std::size_t at = 1;
    while (at < size) {
        const std::uint8_t op = data[at++] % 4;
        if (op == 2) {
            binding.ReceiveComplete();
            continue;
        }
        if (op == 3) {
            end_connection();
            continue;
        }
        if (at + 2 > size) break;
        const std::size_t length = std::min<std::size_t>(Le16(data + at), size - at - 2);
        const std::span<const std::uint8_t> bytes(data + at + 2, length);
        at += 2 + length;
        if (op == 1) {
            binding.Receive(bytes, static_cast<std::uint32_t>(bytes.size()));
            continue;
        }
        const std::optional<::capture::Request> request = ::capture::DecodeRequest(bytes);
        if (request) {
            std::lock_guard guard(peer->lock);
            ++peer->owed[{request->header.tag, request->header.kind}];
            if (request->header.kind == ::capture::RequestKind::kWrite && opened) {
                handed.emplace_back(request->payload.begin(), request->payload.end());
            }
        }
        const std::weak_ptr<Peer> weak = peer;
        const platform::capture::ReplySender send = [weak](const ::capture::ReplyHeader& header,
                                                             std::span<const std::uint8_t> payload) {
            const std::shared_ptr<Peer> target = weak.lock();
            if (!target) return;
            Bytes message;
            const auto head = ::capture::EncodeReplyHeader(header);
            message.insert(message.end(), head.begin(), head.end());
            message.insert(message.end(), payload.begin(), payload.end());
            const std::optional<::capture::Reply> reply = ::capture::DecodeReply(message);
            Check(reply.has_value());
            std::lock_guard guard(target->lock);
            // Every reply answers a request of its tag and kind, and each request once.
            const auto asked = target->owed.find({header.tag, header.kind});
            Check(asked != target->owed.end() && asked->second > 0);
            --asked->second;
            ++target->replies;
        };
        // A connection the server ends is gone, unanswered but for a refused open; the peer may
        // connect again.
        if (!platform::capture::HandleDeviceMessage(binding, opened, bytes, send)) {
            if (request && request->header.kind != ::capture::RequestKind::kOpen) {
                std::lock_guard guard(peer->lock);
                --peer->owed[{request->header.tag, request->header.kind}];
            }
            end_connection();
        }
    }
    end_connection();

    // Only frames of write requests went out, each at most once, in order.
    std::lock_guard guard(adapter.lock);
    Check(adapter.sent.size() <= handed.size());
    std::size_t next = 0;
    for (const Bytes& frame : adapter.sent) {
        while (next < handed.size() && handed[next] != frame) ++next;
        Check(next < handed.size());
        ++next;
    }
    return 0;
}
