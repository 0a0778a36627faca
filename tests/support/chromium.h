#pragma once
// Headless Chromium for the tests of pages as a browser shows them.

#include <string>

namespace test_support {

// Whether `chromium` runs here (tests skip without it).
bool HaveChromium();

// The DOM Chromium holds once the page at `url` has loaded and its scripts (and the navigations
// they start) have run within `budget_ms` of virtual time; `profile` is a scratch folder of the
// test's own. A failed run fails the test and gives what was printed.
std::string DumpDom(const std::string& url, const std::string& profile, int budget_ms);

}  // namespace test_support
