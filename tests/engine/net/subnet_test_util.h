#pragma once
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include "include/vtldata/vtldata.h"

namespace engine_test {

inline uint32_t Ip(const char* dotted) {
    in_addr a{};
    EXPECT_EQ(inet_pton(AF_INET, dotted, &a), 1) << dotted;
    return a.s_addr;
}

inline Subnet Net(const char* address, const char* mask, uint32_t flag = 0) {
    return Subnet{Ip(address), Ip(mask), flag};
}

inline bool operator==(const Subnet& a, const Subnet& b) {
    return a.address == b.address && a.mask == b.mask && a.flag == b.flag;
}

}  // namespace engine_test
