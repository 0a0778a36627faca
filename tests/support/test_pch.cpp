// Carries the test programs' shared precompiled header (the test framework and the standard
// headers most tests include); every test program reuses it.
#include <gtest/gtest.h>

TEST(TestPch, builds) { SUCCEED(); }
