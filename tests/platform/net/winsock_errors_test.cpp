// The Windows Sockets numbers that a Linux errno goes on the wire and into log texts as.

#include <gtest/gtest.h>

#include <cerrno>

#include "platform/net/winsock_errors.h"

namespace platform::net {
namespace {

TEST(WinsockErrors, EachErrnoHasItsWindowsSocketsNumber) {
    struct Case {
        int errno_value;
        int expected;
    };
    const Case cases[] = {
        {0, 0},
        {ECONNRESET, 10054},
        {ECONNREFUSED, 10061},
        {ETIMEDOUT, 10060},
        {EADDRINUSE, 10048},
        {ECONNABORTED, 10053},
        {ENOTCONN, 10057},
        {EPIPE, 10058},
        {EWOULDBLOCK, 10035},
        {EMFILE, 10024},
        {EHOSTUNREACH, 10065},
        {ENOMEM, 10055},
        {ENOENT, 10107},  // no socket counterpart
    };
    for (const Case& c : cases) EXPECT_EQ(WinsockError(c.errno_value), c.expected) << c.errno_value;
}

}  // namespace
}  // namespace platform::net
