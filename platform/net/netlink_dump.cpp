#include "platform/net/netlink_dump.h"

#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace platform::net {

int DumpRouteNetlink(std::uint16_t type, const void* body, std::size_t size, const NetlinkMessageVisitor& each) {
    const int fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (fd < 0) return errno;

    std::vector<char> request(NLMSG_SPACE(size));
    auto* header = reinterpret_cast<nlmsghdr*>(request.data());
    header->nlmsg_len = NLMSG_LENGTH(size);
    header->nlmsg_type = type;
    header->nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    header->nlmsg_seq = 1;
    if (size > 0) std::memcpy(NLMSG_DATA(header), body, size);
    if (::send(fd, request.data(), header->nlmsg_len, 0) < 0) {
        const int error = errno;
        ::close(fd);
        return error;
    }

    int result = 0;
    alignas(nlmsghdr) char buffer[16384];
    for (bool done = false; !done;) {
        const ssize_t got = ::recv(fd, buffer, sizeof(buffer), 0);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            result = got < 0 ? errno : EIO;
            break;
        }
        int left = static_cast<int>(got);
        for (auto* h = reinterpret_cast<nlmsghdr*>(buffer); NLMSG_OK(h, left); h = NLMSG_NEXT(h, left)) {
            if (h->nlmsg_type == NLMSG_DONE) {
                done = true;
                break;
            }
            if (h->nlmsg_type == NLMSG_ERROR) {
                const auto* error = static_cast<const nlmsgerr*>(NLMSG_DATA(h));
                result = error->error != 0 ? -error->error : EIO;
                done = true;
                break;
            }
            each(*h);
        }
    }
    ::close(fd);
    return result;
}

}  // namespace platform::net
