#pragma once
// Puts a fake clock in force for one test.

#include <gtest/gtest.h>

#include <memory>

#include "platform/runtime/clock.h"
#include "platform/runtime/fake_clock.h"

namespace platform::runtime {

class FakeClockTest : public ::testing::Test {
protected:
    std::shared_ptr<FakeClock> clock_ = std::make_shared<FakeClock>();
    ScopedClock scoped_{clock_};
};

}  // namespace platform::runtime
