#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rating/keywords/category_table.h"
#include "rating/keywords/host_names.h"
#include "rating/keywords/keyword_list.h"
#include "rating/keywords/rate_text.h"
#include "rating/keywords/rating_database.h"
#include "rating/keywords/word_counts.h"
#include "tests/rating/keyword_tables.h"
#include "tests/support/temp_dir.h"

namespace rating {
namespace {

using test_keywords::LoadTables;
using test_support::ReadFile;
using test_support::TempDir;

class KeywordRatingTest : public ::testing::Test {
protected:
    void TearDown() override {
        ClearKeywords();
        ClearCategories();
        ClearRatingDatabase();
    }
    TempDir dir_{"vtl-keywords"};
};

struct RatingCase {
    const char* name;
    const char* keywords;
    const char* text;
    int expected;
};

TEST_F(KeywordRatingTest, rating_table) {
    const std::vector<RatingCase> cases = {
        {"stop word after the keyword leaves golf", "golf; 5\ngolf club\n", "the golf club of town", 5},
        {"stop word before the keyword blanks it", "golf club\ngolf; 5\n", "the golf club of town", 0},
        {"stop word blanks only its own occurrence", "golf club\ngolf; 5\n", "golf club and golf", 5},
        {"plural s matches", "car; 9\n", "cars", 9},
        {"plural es matches", "bus; 9\n", "old buses here", 9},
        {"no delimiter after the word", "car; 9\n", "carpet", 0},
        {"a letter before the word", "car; 9\n", "scar", 0},
        {"a digit before the word", "car; 9\n", "4car", 9},
        {"found after an occurrence that does not count", "car; 9\n", "carpet, car", 9},
        {"upper case text", "car; 9\n", "CARS FOR SALE", 9},
        {"lone keyword of weight 100", "news; 1\n", "daily news", 1},
        // Five occurrences of news (40) count once: travel, matched later but weighed 100, wins.
        {"an occurrence counts once", "news; 1; 40\ntrip; 7\n",
         "news news news news news trip", 7},
        // Travel (order 1, 100 at rank 2: 60) and sports (order 2, 75 at rank 1, then 80%: 60)
        // tie at 60: travel wins by its lower order number, although sports comes first by number.
        {"tie at 60 goes to the lower order number", "trip; 7\nauto; 3; 75\n", "auto trip", 7},
        {"scores of 3 and 2 give no winner", "trip; 7; 3\nauto; 3; 4\n", "trip auto", 0},
        {"lone weight 4 without stop words wins", "trip; 7; 4\n", "trip", 7},
        {"lone weight 4 before the stop words wins", "trip; 7; 4\nthe\n", "trip", 7},
        {"lone weight 4 after the stop words loses", "the\ntrip; 7; 4\n", "trip", 0},
        {"empty text", "trip; 7\n", "", 0},
        {"only the first 1023 characters", "trip; 7\n", nullptr, 0},
    };
    for (const RatingCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(LoadTables(dir_, c.keywords), 1);
        std::string text = c.text != nullptr ? c.text : std::string(1023, 'x') + " trip";
        EXPECT_EQ(RateText("host", text.c_str()), c.expected);
    }
    EXPECT_EQ(RateText(nullptr, "trip"), 0);
    EXPECT_EQ(RateText("host", nullptr), 0);
}

TEST_F(KeywordRatingTest, scores_after_each_pass) {
    // 3 and 2 after pass 1: none above 4, so both stay.
    ASSERT_EQ(LoadTables(dir_, "trip; 7; 3\nauto; 3; 4\n"), 1);
    RatingTrace small;
    EXPECT_EQ(RateTextTraced("host", "trip auto", &small), 0);
    EXPECT_EQ(small.first_rank[7], 3);
    EXPECT_EQ(small.first_rank[3], 2);
    EXPECT_EQ(small.final_score[7], 3);
    EXPECT_EQ(small.final_score[3], 1);

    // trip (7, weight 6) first, auto (3, weight 5) second: pass 1 keeps 6 and makes 5 * 60% = 3,
    // which the threshold clears.
    ASSERT_EQ(LoadTables(dir_, "trip; 7; 6\nauto; 3; 5\n"), 1);
    RatingTrace trace;
    EXPECT_EQ(RateTextTraced("host", "trip auto", &trace), 7);
    EXPECT_EQ(trace.matched[7], 6);
    EXPECT_EQ(trace.first_rank[7], 6);
    EXPECT_EQ(trace.first_rank[3], 3);
    EXPECT_EQ(trace.final_score[3], 0);
    EXPECT_EQ(trace.final_score[7], 6);

    // The tie: both end at 60.
    ASSERT_EQ(LoadTables(dir_, "trip; 7\nauto; 3; 75\n"), 1);
    EXPECT_EQ(RateTextTraced("host", "auto trip", &trace), 7);
    EXPECT_EQ(trace.final_score[7], 60);
    EXPECT_EQ(trace.final_score[3], 60);
}

struct LoaderCase {
    const char* name;
    const char* categories;
    const char* keywords;
    int category;  // of the first record
    int weight;
    const char* word;
    int order;  // order number of that category
};

TEST_F(KeywordRatingTest, loader_table) {
    const std::vector<LoaderCase> cases = {
        {"section names without case", "[CATEGORIES]\n3=Sports\n", "ball; 3\n", 3, 100, "ball", 1},
        {"comments and leading blanks", "; c\n# c\n  [Categories]\n 3=Sports\n", "; x\n# y\n   Ball; Sports\n", 3, 100, "ball", 1},
        {"first name of a number stays", "[Categories]\n3=Sports\n3=Games\n", "ball; games\n", 0, 100, "ball", 1},
        {"a # name is not loaded", "[Categories]\n3=Sports\n12=#3\n", "ball; 12\n", 0, 100, "ball", 1},
        {"name then weight", "[Categories]\n3=Sports\n", "word; sports; 50\n", 3, 50, "word", 1},
        {"a space before the second ; keeps it in the name", "[Categories]\n3=Sports\n", "word; sports ; 50\n", 0, 50, "word", 1},
        {"a line without ; is a stop word", "[Categories]\n3=Sports\n", "the\n", 0, 100, "the", 1},
        {"number not in the table", "[Categories]\n3=Sports\n", "ball; 4\n", 0, 100, "ball", 1},
        {"a 300-character line is skipped", "[Categories]\n3=Sports\n", nullptr, 3, 100, "ball", 1},
        {"category above 99 is skipped", "[Categories]\n3=Sports\n150=Big\n", "huge; 150\nball; 3\n", 3, 100, "ball", 1},
        {"word cut to 63 and trimmed", "[Categories]\n3=Sports\n", nullptr, 3, 100, nullptr, 1},
        {"other sections ignored", "[Other]\n4=Nope\n[Categories]\n3=Sports\n", "ball; 4\n", 0, 100, "ball", 1},
    };
    for (const LoaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string keywords;
        std::string word = c.word != nullptr ? c.word : "";
        if (c.keywords != nullptr) {
            keywords = c.keywords;
        } else if (c.word != nullptr) {
            keywords = std::string(300, 'z') + "; 3\nball; 3\n";
        } else {
            keywords = "  " + std::string(70, 'W') + " ; 3\n";
            word = std::string(63, 'w');
        }
        ASSERT_EQ(LoadTables(dir_, keywords, c.categories), 1);
        ASSERT_EQ(KeywordList().size(), 1u);
        const KeywordRecord& record = KeywordList()[0];
        EXPECT_EQ(record.category, c.category);
        EXPECT_EQ(record.weight, c.weight);
        EXPECT_EQ(std::string(record.word), word);
        EXPECT_EQ(CategoryOrders().order[record.category], c.order);
    }
}

TEST_F(KeywordRatingTest, names_keep_trailing_spaces_and_relationships_are_kept) {
    ASSERT_EQ(LoadCategoryFile(dir_.WriteFile("c.ini", "[Categories]\n3=Sports \n[relationship]\nx=3=5=\n")), 1);
    EXPECT_EQ(GetCategoryName(3), "Sports ");
    EXPECT_EQ(FindCategoryByName("sports"), std::nullopt);
    EXPECT_EQ(FindCategoryByName("SPORTS "), 3);
    EXPECT_EQ(AreCategoriesRelated(3, 5), 1);
    EXPECT_EQ(AreCategoriesRelated(5, 3), 1);
    EXPECT_EQ(AreCategoriesRelated(4, 4), 1);
    EXPECT_EQ(AreCategoriesRelated(3, 4), 0);
    EXPECT_EQ(GetCategoryName(4), std::nullopt);
}

TEST_F(KeywordRatingTest, order_numbers_follow_the_file) {
    ASSERT_EQ(LoadTables(dir_, "trip; 7\nthe\nauto; 3\nroad; 7\n"), 1);
    EXPECT_EQ(CategoryOrders().order[7], 1);
    EXPECT_EQ(CategoryOrders().order[0], 2);
    EXPECT_EQ(CategoryOrders().order[3], 3);
    EXPECT_EQ(CategoryOrders().counter, 3);
    EXPECT_EQ(KeywordList().size(), 4u);
}

TEST_F(KeywordRatingTest, unopenable_files_change_nothing) {
    ASSERT_EQ(LoadTables(dir_, "trip; 7\n"), 1);
    EXPECT_EQ(LoadCategoryFile(dir_.Join("missing.ini")), 0);
    EXPECT_EQ(LoadKeywordFile(dir_.Join("missing.txt")), 0);
    EXPECT_EQ(KeywordList().size(), 1u);
    EXPECT_EQ(GetCategoryName(7), "Travel");
    EXPECT_EQ(CategoryOrders().order[7], 1);
    // Files without entries load nothing and say so.
    EXPECT_EQ(LoadKeywordFile(dir_.WriteFile("empty.txt", "; nothing\n")), 0);
    EXPECT_EQ(LoadCategoryFile(dir_.WriteFile("empty.ini", "[Categories]\n")), 0);
}

TEST_F(KeywordRatingTest, clear_with_a_path_writes_the_three_line_forms) {
    ASSERT_EQ(LoadTables(dir_, "trip; travel; 50\nauto; 9\nthe\n"), 1);
    const std::vector<std::string> texts = {"trip auto", "auto", "the trip", "trips of the autos"};
    std::vector<int> before;
    for (const std::string& t : texts) before.push_back(RateText("h", t.c_str()));

    const std::string path = dir_.Join("saved.txt");
    ClearKeywords(path.c_str());
    EXPECT_TRUE(KeywordList().empty());
    EXPECT_EQ(CategoryOrders().counter, 0);
    EXPECT_EQ(ReadFile(path), "trip; Travel; 50\nauto; Cars\nthe\n");

    ASSERT_EQ(LoadKeywordFile(path), 1);
    for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(RateText("h", texts[i].c_str()), before[i]) << texts[i];
}

TEST_F(KeywordRatingTest, keyword_facilities) {
    ASSERT_EQ(LoadTables(dir_, "golf club\ngolf; 5; 50\ntrip; 7\nauto; 9\n"), 1);
    // FindKeywordCategory: the first record of weight 100 with a match, stop words not applied.
    EXPECT_EQ(FindKeywordCategory("golf trip auto"), 7);
    EXPECT_EQ(FindKeywordCategory("golf"), 0);
    EXPECT_EQ(FindKeywordCategory("AUTOS"), 9);
    // RateTextByFirstMatch: the earliest counted occurrence after the stop words.
    EXPECT_EQ(RateTextByFirstMatch(1, "auto and trip"), 9);
    EXPECT_EQ(RateTextByFirstMatch(1, "golf club trip"), 7);
    EXPECT_EQ(RateTextByFirstMatch(0, "auto"), 0);
    EXPECT_EQ(RateTextByFirstMatch(1, "nothing"), 0);
    // IsKeyword: the word begins the text and the text ends there or goes on with s/es.
    EXPECT_EQ(IsKeyword("Trip"), 1);
    EXPECT_EQ(IsKeyword("trips"), 1);
    EXPECT_EQ(IsKeyword("autoes."), 1);
    EXPECT_EQ(IsKeyword("tripper"), 0);
    EXPECT_EQ(IsKeyword("a trip"), 0);
    // AddKeyword: lower-cased, no order number, refused when empty or 64 characters long.
    EXPECT_EQ(AddKeyword("Ferry", 7, 100), 1);
    EXPECT_STREQ(KeywordList().back().word, "ferry");
    EXPECT_EQ(AddKeyword("", 7, 100), 0);
    EXPECT_EQ(AddKeyword(nullptr, 7, 100), 0);
    EXPECT_EQ(AddKeyword(std::string(64, 'a').c_str(), 7, 100), 0);
    EXPECT_EQ(AddKeyword(std::string(63, 'a').c_str(), 7, 100), 1);
    // A keyword added with a category no array holds is never rated.
    EXPECT_EQ(AddKeyword("giant", 150, 100), 1);
    EXPECT_EQ(RateText("h", "giant"), 0);
}

TEST_F(KeywordRatingTest, host_names) {
    struct Case {
        const char* in;
        int strip;
        int result;
        const char* out;
    };
    const std::vector<Case> cases = {
        {"www.example.com", 1, 1, "example.com"},
        {"WWW.example.com/path", 1, 1, "example.com"},
        {"www.example.com", 0, 0, "www.example.com"},
        {"ww2.example.com", 1, 1, "example.com"},
        {"www3.example.com", 1, 1, "example.com"},
        {"wwwww-1.example.com", 1, 0, "wwwww-1.example.com"},
        {"example.com", 1, 0, "example.com"},
        {"a.example.com:80", 1, 0, "a.example.com"},
        {"a.b.c\\d", 1, 0, "a.b.c"},
    };
    for (const Case& c : cases) {
        std::string host = c.in;
        EXPECT_EQ(NormalizeHostName(&host, c.strip), c.result) << c.in;
        EXPECT_EQ(host, c.out) << c.in;
    }
    std::string host = "news.example.com";
    EXPECT_EQ(StripFirstLabel(&host), 1);
    EXPECT_EQ(host, "example.com");
    host = "localhost";
    EXPECT_EQ(StripFirstLabel(&host), 0);
}

TEST_F(KeywordRatingTest, rating_database) {
    ASSERT_EQ(LoadCategoryFile(dir_.WriteFile("c.ini", test_keywords::kCategories)), 1);
    const std::string path = dir_.WriteFile("vtldbase.rat",
                                            "; confidence=80\n"
                                            "  5=www.golf.example.com\n"
                                            "  7=ww2.trip.example.com (30)\n"
                                            "; plain comment\n"
                                            "nonsense\n"
                                            "  9=auto.example.com extra\n");
    EXPECT_EQ(LoadRatingDatabase(path.c_str()), 3);
    int category = 0;
    EXPECT_EQ(LookupRating("golf.example.com", 0, &category), 1);
    EXPECT_EQ(category, 5);
    EXPECT_EQ(GetRatingConfidence("golf.example.com"), 80);
    EXPECT_EQ(GetRatingConfidence("trip.example.com"), 30);
    EXPECT_EQ(GetRatingConfidence("auto.example.com"), 80);
    EXPECT_EQ(LookupRating("new.example.com", 0, &category), 0);
    EXPECT_EQ(GetRatingConfidence("new.example.com"), 0);
    EXPECT_EQ(LookupRating("new.example.com", 1, &category), 0);
    EXPECT_EQ(GetRatingConfidence("new.example.com"), 20);
    EXPECT_EQ(LoadRatingDatabase(dir_.Join("missing.rat").c_str()), -1);

    const std::string stats = dir_.Join("confstat.txt");
    WriteConfidenceStats(stats.c_str());
    EXPECT_EQ(ReadFile(stats), " 80=2\n 20=1\n 30=1\n");

    const std::string saved = dir_.Join("saved.rat");
    SaveRatingDatabase(0, saved.c_str());
    EXPECT_EQ(ReadFile(saved), "");
    SaveRatingDatabase(1, saved.c_str());
    EXPECT_EQ(ReadFile(saved),
              "auto.example.com; Cars\ngolf.example.com; Golf\nnew.example.com; \ntrip.example.com; Travel\n");
    EXPECT_EQ(GetRatingConfidence("golf.example.com"), 0);
}

TEST_F(KeywordRatingTest, word_counts) {
    EXPECT_EQ(CountWord("Golf"), 0);
    EXPECT_EQ(CountWord("golf"), 1);
    EXPECT_EQ(CountWord("golfs"), 1);
    EXPECT_EQ(CountWord("bus"), 0);
    EXPECT_EQ(CountWord("buses, more"), 1);
    EXPECT_EQ(CountWord("trips"), 0);
    EXPECT_EQ(CountWord(""), 0);
    const std::string path = dir_.Join("words.txt");
    SaveWordCounts(path.c_str());
    EXPECT_EQ(ReadFile(path), "     2=bus\n     3=golf\n     1=trips\n");
    EXPECT_EQ(CountWord("golf"), 0);
}

}  // namespace
}  // namespace rating
