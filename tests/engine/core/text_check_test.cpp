#include "engine/core/text_check.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace {

TEST(TextCheck, ReadableTextWithinTheLimit) {
    EXPECT_TRUE(engine::IsReadableText("", 4095));
    EXPECT_TRUE(engine::IsReadableText("service", 4095));
    const std::string longest(4095, 'x');
    EXPECT_TRUE(engine::IsReadableText(longest.c_str(), 4095));
    const std::string too_long(4096, 'x');
    EXPECT_FALSE(engine::IsReadableText(too_long.c_str(), 4095));
    EXPECT_FALSE(engine::IsReadableText(nullptr, 4095));
}

TEST(TextCheck, UnreadableMemoryIsRefusedWithoutAFault) {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    auto* two = static_cast<char*>(
        mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(two, MAP_FAILED);
    ASSERT_EQ(mprotect(two + page, page, PROT_NONE), 0);
    // Text ending with its NUL right before the unreadable page is fine...
    std::memset(two, 'a', page);
    two[page - 1] = '\0';
    EXPECT_TRUE(engine::IsReadableText(two + page - 10, 4095));
    // ...text running into it is not, nor a pointer into it.
    two[page - 1] = 'a';
    EXPECT_FALSE(engine::IsReadableText(two + page - 10, 4095));
    EXPECT_FALSE(engine::IsReadableText(two + page, 4095));
    munmap(two, 2 * page);
}

}  // namespace
