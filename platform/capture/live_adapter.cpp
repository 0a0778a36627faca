#include "platform/capture/live_adapter.h"

#include <linux/if_packet.h>
#include <net/if.h>
#include <pcap/pcap.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/capture/link_type.h"

namespace platform::capture {

namespace {

// Whole frames: the driver decides what it keeps.
constexpr int kSnapshotLength = 65535;

struct DispatchContext {
    FrameSink* sink;
};

void OnFrame(u_char* user, const pcap_pkthdr* header, const u_char* bytes) {
    auto* context = reinterpret_cast<DispatchContext*>(user);
    context->sink->Receive(std::span<const std::uint8_t>(bytes, header->caplen),
                           std::max(header->len, header->caplen));
}

std::string ErrnoText(const char* what, int error) { return std::string(what) + ": " + std::strerror(error); }

}  // namespace

LiveAdapter::LiveAdapter(std::string name, std::optional<::capture::HardwareAddress> hardware_address)
    : name_(std::move(name)), hardware_address_(hardware_address) {}

LiveAdapter::~LiveAdapter() { Close(); }

AdapterFailure LiveAdapter::Create() {
    char error[PCAP_ERRBUF_SIZE] = {};
    handle_ = pcap_create(name_.c_str(), error);
    if (handle_ == nullptr) {
        failure_text_ = error;
        return AdapterFailure::kCreate;
    }
    wake_fd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake_fd_ < 0) {
        failure_text_ = ErrnoText("eventfd", errno);
        return AdapterFailure::kCreate;
    }
    return AdapterFailure::kNone;
}

AdapterFailure LiveAdapter::Open(::capture::Medium medium) {
    // Promiscuous mode is set below as its own step, so that its failure is told apart.
    if (pcap_set_snaplen(handle_, kSnapshotLength) != 0 || pcap_set_promisc(handle_, 0) != 0 ||
        pcap_set_immediate_mode(handle_, 1) != 0) {
        failure_text_ = pcap_geterr(handle_);
        return AdapterFailure::kOpen;
    }
    const int activated = pcap_activate(handle_);
    if (activated < 0) {
        failure_text_ = std::string(pcap_statustostr(activated)) + ": " + pcap_geterr(handle_);
        return AdapterFailure::kOpen;
    }
    activated_ = true;
    const int link_type = pcap_datalink(handle_);
    const std::optional<::capture::Medium> link_medium = MediumOfLinkType(link_type);
    if (!link_medium || *link_medium != medium) {
        failure_text_ = "link type " + std::to_string(link_type) + " of " + name_ + " is not the configured medium";
        return AdapterFailure::kOpen;
    }
    char error[PCAP_ERRBUF_SIZE] = {};
    if (pcap_setnonblock(handle_, 1, error) != 0) {
        failure_text_ = error;
        return AdapterFailure::kOpen;
    }

    // The largest frame: the interface's MTU and the link header.
    ifreq request{};
    std::strncpy(request.ifr_name, name_.c_str(), IFNAMSIZ - 1);
    const int probe = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (probe < 0 || ::ioctl(probe, SIOCGIFMTU, &request) != 0 || request.ifr_mtu <= 0) {
        failure_text_ = ErrnoText("MTU", errno);
        if (probe >= 0) ::close(probe);
        return AdapterFailure::kFrameSize;
    }
    ::close(probe);
    const std::size_t header = medium == ::capture::Medium::Fddi ? ::capture::kFddiHeaderLength
                                                                 : ::capture::kEthernetHeaderLength;
    largest_frame_ = static_cast<std::uint32_t>(request.ifr_mtu) + static_cast<std::uint32_t>(header);

    packet_mreq membership{};
    membership.mr_ifindex = static_cast<int>(::if_nametoindex(name_.c_str()));
    membership.mr_type = PACKET_MR_PROMISC;
    if (membership.mr_ifindex == 0 ||
        ::setsockopt(pcap_fileno(handle_), SOL_PACKET, PACKET_ADD_MEMBERSHIP, &membership, sizeof(membership)) != 0) {
        failure_text_ = ErrnoText("promiscuous mode", errno);
        return AdapterFailure::kPromiscuous;
    }
    return AdapterFailure::kNone;
}

void LiveAdapter::Start(FrameSink& sink) {
    sink_ = &sink;
    receiver_ = std::thread([this, &sink] { ReceiveFrames(sink); });
}

void LiveAdapter::ReceiveFrames(FrameSink& sink) {
    DispatchContext context{&sink};
    pollfd polled[2] = {{pcap_get_selectable_fd(handle_), POLLIN, 0}, {wake_fd_, POLLIN, 0}};
    for (;;) {
        if (::poll(polled, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (polled[1].revents != 0) return;
        // What one read of the socket brings is one burst.
        const int frames = pcap_dispatch(handle_, -1, OnFrame, reinterpret_cast<u_char*>(&context));
        if (frames > 0) sink.ReceiveComplete();
        if (frames == PCAP_ERROR) return;  // the interface went away
    }
}

bool LiveAdapter::Send(std::span<const std::uint8_t> frame) {
    if (handle_ == nullptr || !activated_) return false;
    std::lock_guard guard(send_lock_);
    return pcap_inject(handle_, frame.data(), frame.size()) == static_cast<int>(frame.size());
}

void LiveAdapter::Close() {
    // The sink may be gone after the first close.
    if (sink_ != nullptr) sink_->Interrupt();
    sink_ = nullptr;
    if (receiver_.joinable()) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(wake_fd_, &one, sizeof(one));
        receiver_.join();
    }
    {
        std::lock_guard guard(send_lock_);
        if (handle_ != nullptr) {
            pcap_close(handle_);
            handle_ = nullptr;
        }
    }
    if (wake_fd_ >= 0) {
        ::close(wake_fd_);
        wake_fd_ = -1;
    }
}

}  // namespace platform::capture
