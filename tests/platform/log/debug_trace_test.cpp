#include "platform/log/debug_trace.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/platform/log/log_fixture.h"

namespace platform::log {
namespace {

class DebugTraceTest : public LogTest {
protected:
    void SetUp() override {
        LogTest::SetUp();
        previous_ = SetTraceSink([this](std::string_view text) { output_ += text; });
    }
    void TearDown() override {
        SetTraceSink(previous_);
        SetDebugLevel(0);
        LogTest::TearDown();
    }

    std::string output_;
    TraceSink previous_;
};

TEST_F(DebugTraceTest, texts_pass_only_at_or_above_their_level) {
    SetDebugLevel(0);
    Trace(1, "GatherStats: n=3\n");
    TraceSourceLine(1, "decoder", 120);
    EXPECT_EQ(output_, "");
    EXPECT_FALSE(DebugEnabled(1));

    SetDebugLevel(1);
    EXPECT_TRUE(DebugEnabled(1));
    Trace(1, "GatherStats: n=3\n");
    Trace(2, "too detailed\n");
    EXPECT_EQ(output_, "GatherStats: n=3\n");
}

TEST_F(DebugTraceTest, source_line_form) {
    SetDebugLevel(2);
    TraceSourceLine(1, "names", 4711);
    EXPECT_EQ(output_, "Mon Jan  1 01:00:00 2001 names line 4711\n");
}

}  // namespace
}  // namespace platform::log
