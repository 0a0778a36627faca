// A rating allocates nothing: every operator new of this program is counted while a flag is up.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "rating/keywords/rate_text.h"
#include "tests/rating/keyword_tables.h"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<int> g_allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace rating {
namespace {

TEST(KeywordRatingAllocation, rating_allocates_nothing) {
    test_support::TempDir dir("vtl-keywords");
    ASSERT_EQ(test_keywords::LoadTables(dir, "golf; 5\ngolf club\ntrip; 7; 60\nauto; 9\nthe\n"), 1);
    // The counter sees allocations at all. A new-expression whose result goes nowhere may be
    // left out by the compiler; a call of the function itself, whose result is kept in a
    // volatile, may not.
    g_counting = true;
    void* volatile probe = ::operator new(16);
    ::operator delete(probe);
    g_counting = false;
    ASSERT_EQ(g_allocations.exchange(0), 1);

    const char* texts[] = {"the golf club trip", "autos and trips", "nothing here", ""};
    g_counting = true;
    int sum = 0;
    for (const char* text : texts) sum += RateText("host", text);
    sum += FindKeywordCategory("golf trip");
    sum += RateTextByFirstMatch(1, "auto golf");
    g_counting = false;
    EXPECT_EQ(g_allocations.load(), 0);
    EXPECT_GT(sum, 0);
    ClearKeywords();
    ClearCategories();
}

}  // namespace
}  // namespace rating
