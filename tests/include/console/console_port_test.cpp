// The port console clients connect to: the console port itself, unless a test's scope names
// another for as long as it lives.

#include "include/console/console_port.h"

#include <gtest/gtest.h>

namespace {

TEST(ConsoleClientPort, is_16233_until_a_test_sets_another_and_again_after_it) {
    EXPECT_EQ(console::kConsolePort, 16233);
    EXPECT_EQ(console::ConsoleClientPort(), 16233);
    {
        const console::ScopedConsoleClientPort test_port(40123);
        EXPECT_EQ(console::ConsoleClientPort(), 40123);
        {
            // An inner scope gives back the outer one's port, not the console port.
            const console::ScopedConsoleClientPort inner(40124);
            EXPECT_EQ(console::ConsoleClientPort(), 40124);
        }
        EXPECT_EQ(console::ConsoleClientPort(), 40123);
    }
    EXPECT_EQ(console::ConsoleClientPort(), 16233);
}

}  // namespace
