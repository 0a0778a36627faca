// GetCategories and SetCategoryRatings over loopback, on a category table of the test's own
// filled from a settings file: the stream byte for byte with its frame break, a reader written
// from the protocol's description, and ratings sent over frames that are not acknowledged.

#include <map>
#include <string>

#include "engine/categories/category_table.h"
#include "engine/services/category_requests.h"
#include "tests/engine/categories/category_texts.h"
#include "tests/engine/services/console_requests_fixture.h"

namespace engine_test {
namespace {

constexpr std::uint16_t kGetCategories = 12;
constexpr std::uint16_t kSetCategoryRatings = 13;

std::string Name(std::uint32_t n) {
    char name[64];
    std::snprintf(name, sizeof name, "Category %02u and a name long enough to fill", n);
    return name;
}

// 0 Other; 1 to 35 with names of 42 characters; 36 of 28; 37 an alias of 5; 100 a name of 300
// characters. Rated: 1 productive, 2 unproductive, 5 neutral.
const std::string kLongName(300, 'L');
const std::string kPadName(28, 'P');

std::string FixtureSettings() {
    std::string text = "[Categories]\r\n0=Other\r\n";
    for (std::uint32_t n = 1; n <= 35; ++n) text += std::to_string(n) + "=" + Name(n) + "\r\n";
    text += "36=" + kPadName + "\r\n37=#5\r\n100=" + kLongName + "\r\nVersion=4\r\n";
    text += "[Ratings]\r\nDefault=032001\r\n";
    return text;
}

class CategoryRequestsTest : public RequestsTest {
protected:
    void SetUp() override {
        RequestsTest::SetUp();
        settings_ = machine_root_.WriteSettings(FixtureSettings());
        ASSERT_TRUE(table_.Load(settings_));
        engine::ConsoleRequestCalls& calls = engine::ConsoleRequestSeam();
        calls.GetCategories = [this](engine::ConsoleConnection& c, std::span<std::uint8_t> data) {
            return engine::GetCategories(c, data, *in_use_);
        };
        calls.SetCategoryRatings = [this](engine::ConsoleConnection& c, std::span<std::uint8_t> data) {
            return engine::SetCategoryRatings(c, data, *in_use_, settings_);
        };
        // The server starts at the first exchange, after a test has chosen its table.
    }

    std::string SavedRatings() const { return machine_root_.Settings().GetString("Ratings", "Default"); }

    engine::CategoryTable table_{engine::testing::CategoryTexts};
    engine::CategoryTable* in_use_ = &table_;
    std::string settings_;
};

// The reply as its description reads: the count in hexadecimal and ":", then per category its
// number in decimal, "=", its name, ",", its rating in hexadecimal and ";". Empty when malformed.
std::map<std::uint32_t, std::pair<std::string, std::uint32_t>> ReadCategories(const Bytes& text) {
    const std::string s(text.begin(), text.end());
    std::map<std::uint32_t, std::pair<std::string, std::uint32_t>> read;
    std::size_t at = s.find(':');
    if (at == std::string::npos) return {};
    const std::uint32_t count = static_cast<std::uint32_t>(std::stoul(s.substr(0, at), nullptr, 16));
    ++at;
    while (read.size() < count) {
        const std::size_t equals = s.find('=', at);
        const std::size_t comma = s.find(',', equals);
        const std::size_t semicolon = s.find(';', comma);
        if (semicolon == std::string::npos) return {};
        read[static_cast<std::uint32_t>(std::stoul(s.substr(at, equals - at)))] = {
            s.substr(equals + 1, comma - equals - 1),
            static_cast<std::uint32_t>(std::stoul(s.substr(comma + 1, semicolon - comma - 1), nullptr, 16))};
        at = semicolon + 1;
    }
    return at == s.size() ? read : decltype(read){};
}

TEST_F(CategoryRequestsTest, GetCategoriesBreaksTheFrameBeforeAnEntryByItsNameAndIsReadBack) {
    const std::vector<Bytes> frames = ReplyFrames(Exchange(kGetCategories, {}, 0x20), 0x21);
    ASSERT_EQ(frames.size(), 2u);
    // 38 categories: the alias 37 is not one of them.
    std::string first = "26:0=Other,0;1=" + Name(1) + ",3;2=" + Name(2) + ",2;";
    for (std::uint32_t n = 3; n <= 35; ++n) first += std::to_string(n) + "=" + Name(n) + (n == 5 ? ",1;" : ",0;");
    first += "36=" + kPadName + ",0;";
    EXPECT_EQ(frames[0], Text(first, false));
    // 308 bytes were left: room for the last entry's 307, but not for its name and 10.
    EXPECT_EQ(console::kReplyDataLimit - frames[0].size(), 308u);
    EXPECT_EQ(frames[1], Text("100=" + kLongName + ",0;", false));

    const auto read = ReadCategories(Joined(frames));
    ASSERT_EQ(read.size(), 38u);
    EXPECT_EQ(read.at(0), (std::pair<std::string, std::uint32_t>{"Other", 0}));
    EXPECT_EQ(read.at(1), (std::pair<std::string, std::uint32_t>{Name(1), 3}));
    EXPECT_EQ(read.at(5), (std::pair<std::string, std::uint32_t>{Name(5), 1}));
    EXPECT_EQ(read.at(100), (std::pair<std::string, std::uint32_t>{kLongName, 0}));
    EXPECT_EQ(read.count(37), 0u);
}

TEST_F(CategoryRequestsTest, OnlyNamedCategoriesAreListedAndCounted) {
    // Category 0 without a name of its own stands for itself all the same; it is left out, so
    // that the count is the number of entries and no entry has an empty name.
    engine::CategoryTable unnamed(engine::testing::CategoryTexts);
    ASSERT_TRUE(unnamed.Load(machine_root_.WriteProgramFile("other.ini", "[Categories]\r\n4=Games\r\n9=#4\r\n")));
    in_use_ = &unnamed;
    EXPECT_EQ(Exchange(kGetCategories), Reply(2, Text("1:4=Games,0;", false)) + Reply(3, {}));
}

TEST_F(CategoryRequestsTest, RatingsInTwoFramesSentInOneWriteAreAllSetAndSaved) {
    const Bytes frames = Request(1, kSetCategoryRatings, Text("3:1=2;2=3;", false)) +
                         Request(2, kSetCategoryRatings, Text("64=1;", false));
    EXPECT_EQ(ExchangeFrames(frames), Reply(3, Text("1")) + Reply(4, {}));
    EXPECT_EQ(table_.GetRating(1), 2);
    EXPECT_EQ(table_.GetRating(2), 3);
    EXPECT_EQ(table_.GetRating(100), 1);
    EXPECT_EQ(table_.GetRating(37), 1);  // the alias follows 5, which is unchanged
    std::string expected(128, '0');
    expected[1] = '2';
    expected[2] = '3';
    expected[5] = '1';
    expected[100] = '1';
    EXPECT_EQ(SavedRatings(), expected);
}

TEST_F(CategoryRequestsTest, APairCutByTheEndOfAFrameIsError1WithTheEarlierPairsSaved) {
    const Bytes frames = Request(1, kSetCategoryRatings, Text("3:1=2;2=", false)) +
                         Request(2, kSetCategoryRatings, Text("3;5=3;", false));
    EXPECT_EQ(ExchangeFrames(frames), ErrorReply(2, "1"));
    EXPECT_EQ(table_.GetRating(1), 2);
    EXPECT_EQ(table_.GetRating(2), 2);
    EXPECT_EQ(table_.GetRating(5), 1);
    std::string expected(128, '0');
    expected[1] = '2';
    expected[2] = '2';
    expected[5] = '1';
    EXPECT_EQ(SavedRatings(), expected);

    // A level that is none of the four ends the request the same way: saved as a digit plus
    // 0xDA it would be a line feed in the settings file, and no save could succeed after it.
    const Bytes beyond = Request(1, kSetCategoryRatings, Text("3:1=3;2=DA;5=2;", false));
    EXPECT_EQ(ExchangeFrames(beyond), ErrorReply(2, "1"));
    EXPECT_EQ(table_.GetRating(1), 3);
    EXPECT_EQ(table_.GetRating(2), 2);
    EXPECT_EQ(table_.GetRating(5), 1);
    expected[1] = '3';
    EXPECT_EQ(SavedRatings(), expected);

    // No count at all: nothing is set, nothing saved.
    machine_root_.Settings().DeleteKey("Ratings", "Default");
    EXPECT_EQ(Exchange(kSetCategoryRatings, {}, 7), ErrorReply(8, "1"));
    EXPECT_EQ(SavedRatings(), "");
}

}  // namespace
}  // namespace engine_test
