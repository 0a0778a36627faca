// Carries the test programs' shared precompiled header (the test framework and the standard
// headers most tests include); every test program reuses it. It holds no test of its own.
#include <gtest/gtest.h>
