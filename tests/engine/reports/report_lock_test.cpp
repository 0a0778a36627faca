// The report lock and ScopedLock: left on every way out of a scope, re-entrant for its holder,
// closed to other threads meanwhile, and the one way to the shared sort and mail state.

#include "engine/reports/report_lock.h"

#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>
#include <thread>

namespace {

using engine::ReportLock;
using engine::ReportLockSection;
using engine::ScopedLock;

// Whether another thread can take the report lock now.
bool FreeForOthers() {
    bool taken = false;
    std::thread other([&] {
        taken = ReportLock().try_lock();
        if (taken) ReportLock().unlock();
    });
    other.join();
    return taken;
}

int LeaveEarly(std::mutex& section, bool early) {
    ScopedLock lock(section);
    if (early) return 1;
    return 2;
}

void LeaveByThrowing(ReportLockSection& section) {
    ScopedLock lock(section);
    throw std::runtime_error("report failed");
}

TEST(ReportLock, ScopedLockLeavesOnEveryPath) {
    std::mutex plain;
    EXPECT_EQ(LeaveEarly(plain, true), 1);
    ASSERT_TRUE(plain.try_lock()) << "left after an early return";
    plain.unlock();
    EXPECT_EQ(LeaveEarly(plain, false), 2);
    ASSERT_TRUE(plain.try_lock()) << "left at the end of the scope";
    plain.unlock();

    EXPECT_THROW(LeaveByThrowing(ReportLock()), std::runtime_error);
    EXPECT_TRUE(FreeForOthers()) << "left when an exception went through";
}

TEST(ReportLock, TheHolderMayTakeItAgainWhileOthersWait) {
    {
        ScopedLock run(ReportLock());
        {
            ScopedLock sort(ReportLock());
            EXPECT_FALSE(FreeForOthers());
        }
        EXPECT_FALSE(FreeForOthers()) << "the inner scope leaves only its own hold";
    }
    EXPECT_TRUE(FreeForOthers());
}

TEST(ReportLock, SharedStateIsReachedThroughAHeldLock) {
    {
        ScopedLock held(ReportLock());
        engine::ReportSharedState& state = engine::SharedReportState(held);
        state.sort_column = 3;
        state.sort_descending = true;
        state.local_mail_domains.emplace(1u, "@example.com");
    }
    ScopedLock held(ReportLock());
    const engine::ReportSharedState& state = engine::SharedReportState(held);
    EXPECT_EQ(state.sort_column, 3u);
    EXPECT_TRUE(state.sort_descending);
    EXPECT_EQ(state.local_mail_domains.at(1u), "@example.com");
}

}  // namespace
