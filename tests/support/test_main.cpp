// The test programs' main. ctest runs one suite of a program per process (cmake/TestSuites.cmake)
// and sets VANTREL_TEST_SKIP_CODE: a run that failed no test but skipped one (a server or a
// capture that is absent) then ends with that code, which ctest reports as skipped, so that a
// skipped test stays as visible as a failed one. Run by hand, the program ends as gtest's own main.

#include <cstdlib>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const int failed = RUN_ALL_TESTS();
    if (failed != 0) return failed;
    const char* skip_code = std::getenv("VANTREL_TEST_SKIP_CODE");
    if (skip_code != nullptr && ::testing::UnitTest::GetInstance()->skipped_test_count() > 0) {
        return std::atoi(skip_code);
    }
    return 0;
}
