// Whether an address is permanent or leased, from the kernel, and the stand-in tests use.
#include "platform/capture/address_details.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <net/if.h>

#include <cerrno>

namespace {

using platform::capture::AddressDetails;
using platform::capture::ReadAddressDetails;

platform::net::Interface Loopback() {
    platform::net::Interface lo;
    lo.name = "lo";
    lo.index = ::if_nametoindex("lo");
    return lo;
}

TEST(AddressDetails, loopback_address_is_permanent_and_a_missing_one_not_found) {
    const platform::net::Interface lo = Loopback();
    if (lo.index == 0) GTEST_SKIP() << "no loopback interface here";
    AddressDetails details;
    ASSERT_EQ(ReadAddressDetails(lo, htonl(0x7F000001), &details), 0);
    EXPECT_TRUE(details.permanent);
    EXPECT_EQ(ReadAddressDetails(lo, htonl(0x0A0B0C0D), &details), ENOENT);
}

TEST(AddressDetails, stand_in_answers_while_it_lives) {
    const platform::net::Interface lo = Loopback();
    AddressDetails details;
    {
        platform::capture::ScopedAddressDetails stand_in(
            [](const platform::net::Interface&, std::uint32_t address, AddressDetails* out) {
                out->permanent = false;
                return address == htonl(0x7F000001) ? 0 : EIO;
            });
        ASSERT_EQ(ReadAddressDetails(lo, htonl(0x7F000001), &details), 0);
        EXPECT_FALSE(details.permanent);
        EXPECT_EQ(ReadAddressDetails(lo, htonl(0x0A0B0C0D), &details), EIO);
    }
    if (lo.index != 0) {
        ASSERT_EQ(ReadAddressDetails(lo, htonl(0x7F000001), &details), 0);
        EXPECT_TRUE(details.permanent);
    }
}

}  // namespace
