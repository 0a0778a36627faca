// Jobs started and ended from eight threads at once leave an empty, consistent list.

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "reportfn/job_list.h"

namespace reportfn {
namespace {

TEST(ReportJobsRace, eight_threads_start_and_end_jobs) {
    JobList jobs;
    std::vector<std::thread> threads;
    for (std::uint32_t t = 0; t < 8; ++t) {
        threads.emplace_back([&jobs, t] {
            for (std::uint32_t round = 0; round < 500; ++round) {
                // Each thread's own jobs, and one job every thread shares.
                const std::uint32_t own = t * 1000 + round % 16;
                jobs.Start(own);
                jobs.Start(99999);
                if (round % 7 == 0) {
                    EXPECT_TRUE(jobs.Consistent());
                }
                jobs.End(own);
                jobs.End(99999);
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_TRUE(jobs.Consistent());
    EXPECT_TRUE(jobs.Jobs().empty());
}

}  // namespace
}  // namespace reportfn
