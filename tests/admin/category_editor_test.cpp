// The Category Editor's logic without a window: the category list of [Categories] and what it
// adds there, the Add/Modify Site dialog's checks, and the user ratings file VTLDBASE.RTU byte by
// byte through the editor's Add, Remove and Modify, then read back by the engine's own loader.

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <fstream>
#include <iterator>

#include "admin/admin_strings.h"
#include "admin/category_editor.h"
#include "admin/category_names.h"
#include "admin/site_rating_store.h"
#include "engine/categories/category_lookup_seam.h"
#include "engine/categories/category_section.h"
#include "engine/ratings/site_ratings.h"
#include "include/password/builtin_values.h"
#include "include/records/key_scrambler.h"
#include "tests/admin/admin_fixture.h"

namespace admin {
namespace {

namespace ui = platform::ui;

constexpr uint32_t kKey = password::kDefaultRecordFileKey;

// The plain bytes of the ratings files' records, written from their layout.
void PutU32(std::string& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}
std::string Header(uint32_t count) {
    std::string r(40, '\0');
    std::memcpy(r.data(), "VTLRINFO ver-01", 15);
    PutU32(r, 36, count);
    return r;
}
std::string Record(std::string_view site, uint32_t value) {
    std::string r(40, '\0');
    std::memcpy(r.data(), site.data(), site.size());
    PutU32(r, 36, value);
    return r;
}
std::string Scrambled(std::string bytes) {
    records::XorWithKey(kKey, 0, std::span(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()));
    return bytes;
}

struct Box {
    std::string text;
    ui::MessageIcon icon = ui::MessageIcon::kNone;
    size_t buttons = 0;
};

// The editor's list in memory: rows of site, category name, item and selection.
class MemorySiteList : public SiteListView {
public:
    struct Row {
        std::string site;
        std::string category;
        SiteRatingItem* item = nullptr;
        bool selected = false;
    };
    std::vector<Row> rows;

    int RowCount() const override { return static_cast<int>(rows.size()); }
    int FindSite(std::string_view site) const override {
        for (size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].site == site) return static_cast<int>(i);
        }
        return -1;
    }
    int InsertSite(std::string_view site, std::string_view category, SiteRatingItem* item) override {
        rows.push_back({std::string(site), std::string(category), item, false});
        return static_cast<int>(rows.size()) - 1;
    }
    std::string SiteOf(int row) const override { return rows[row].site; }
    SiteRatingItem* ItemOf(int row) const override { return rows[row].item; }
    void SetCategoryName(int row, std::string_view category) override { rows[row].category = category; }
    bool DeleteRow(int row) override {
        rows.erase(rows.begin() + row);
        return true;
    }
    int SelectedCount() const override {
        return static_cast<int>(std::count_if(rows.begin(), rows.end(), [](const Row& r) { return r.selected; }));
    }
    int Selected() const override {
        for (size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].selected) return static_cast<int>(i);
        }
        return -1;
    }
    void SelectOnly(int row) override {
        for (Row& r : rows) r.selected = false;
        rows[row].selected = true;
    }
    void Select(std::string_view site) { rows[FindSite(site)].selected = true; }
    // "site=category" per row, in order.
    std::vector<std::string> Shown() const {
        std::vector<std::string> shown;
        for (const Row& r : rows) shown.push_back(r.site + "=" + r.category);
        return shown;
    }
};

class CategoryEditorTest : public admin_test::AdminTest {
protected:
    void SetUp() override {
        AdminTest::SetUp();
        ui::SetMessageBoxPresenter([this](std::string_view text, std::string_view, const ui::MessageBoxLayout& layout) {
            boxes_.push_back({std::string(text), layout.icon, layout.buttons.size()});
            if (!answers_.empty()) {
                const int answer = answers_.front();
                answers_.pop_front();
                return answer;
            }
            return layout.buttons.empty() ? ui::IDOK : layout.buttons.front().code;
        });
        machine_root_.WriteSettings("[Categories]\n0!=Unrated\n5=News\n7=Sports\n9=Games\n");
    }
    void TearDown() override {
        editor_.reset();
        ui::SetMessageBoxPresenter({});
        AdminTest::TearDown();
    }

    std::string RtuPath() const { return ProgramDir() + "/VTLDBASE.RTU"; }
    void WriteRtu(const std::string& plain) const { machine_root_.WriteProgramFile("VTLDBASE.RTU", Scrambled(plain)); }
    std::string RtuBytes() const {
        std::ifstream in(RtuPath(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The file as plain bytes (the scrambling undone).
    std::string Rtu() const { return Scrambled(RtuBytes()); }

    bool OpenEditor() {
        editor_ = std::make_unique<CategoryEditor>(list_, names_, store_, [this](SiteDialogRequest& request) {
            requests_.push_back(request);
            if (dialog_answers_.empty()) return false;
            const auto [site, category] = dialog_answers_.front();
            dialog_answers_.pop_front();
            if (category < 0) return false;  // Cancel
            if (!request.modify) request.site = site;
            names_.selected = category;
            return true;
        });
        return editor_->Open([] { return true; });
    }
    // The site dialog answers OK with this site (add mode) and category.
    void AnswerSiteDialog(std::string site, int category) { dialog_answers_.emplace_back(std::move(site), category); }
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const Box& b : boxes_) texts.push_back(b.text);
        return texts;
    }

    MemorySiteList list_;
    CategoryNames names_;
    SiteRatingStore store_{kUserRatingsFile, kKey};
    std::unique_ptr<CategoryEditor> editor_;
    std::vector<Box> boxes_;
    std::deque<int> answers_;
    std::deque<std::pair<std::string, int>> dialog_answers_;
    std::vector<SiteDialogRequest> requests_;
};

// ---- the category list ----

TEST_F(CategoryEditorTest, category_names_follow_backquotes_commas_and_aliases) {
    machine_root_.WriteSettings(
        "[Categories]\nVersion=3\n0!=Unrated\n1=x`Adult Content,more\n2=News, groups\n3=`Odd`name\n"
        "70=#71\n71=#70\n72=#2\n73=#1\n74=#\n75=#200\n200=Beyond\n");
    CategoryNames names;
    ASSERT_EQ(names.Load(), 1);
    const std::pair<int, const char*> cases[] = {
        {0, "Unrated"},  {1, "Adult Content"}, {2, "News"}, {3, "Odd`name"},
        {72, "News"},    {73, "Adult Content"},             // aliases followed
        {70, ""},        {71, ""},                          // a chain that comes back ends empty
        {74, "Unrated"},                                    // "#" alone reads as category 0
        {75, ""},        {200, ""}, {6, ""},                // beyond the table, or no name
        {257, "Adult Content"},                             // the low 8 bits count
    };
    for (const auto& [number, name] : cases) EXPECT_EQ(names.GetName(number), name) << number;
    EXPECT_EQ(names.Name(0), "Unrated") << "the Version key names no category";
}

TEST_F(CategoryEditorTest, the_combo_lists_no_aliases_and_selects_the_chosen_or_the_marked_category) {
    machine_root_.WriteSettings("[Categories]\n3=Sports\n12!=Unrated\n5=News\n6=#5\n");
    CategoryNames names;
    names.Load();
    CategoryCombo combo = names.FillCombo();
    std::vector<std::string> shown;
    for (const CategoryComboEntry& e : combo.entries) shown.push_back(e.name + "/" + std::to_string(e.number));
    EXPECT_EQ(shown, (std::vector<std::string>{"Sports/3", "News/5", "Unrated/12"}));
    ASSERT_EQ(combo.selected, 2) << "the key with \"!\"";
    names.selected = 5;
    EXPECT_EQ(names.FillCombo().selected, 1) << "the chosen category";
    names.selected = 6;
    EXPECT_EQ(names.FillCombo().selected, -1) << "an alias is not in the list";
}

TEST_F(CategoryEditorTest, a_new_category_takes_the_first_free_user_number_and_a_rating_digit) {
    std::string threes(100, '3');
    std::string threes_with_zero = threes;
    threes_with_zero[64] = '0';
    const struct {
        std::string settings;
        int number;
        std::string digits;
    } cases[] = {
        // Padded with "0" up to and including the new number.
        {"[Categories]\n1=News\n", 63, std::string(64, '0')},
        {"[Categories]\n63=Mine\n65=Later\n[Ratings]\nDefault=0123\n", 64, "0123" + std::string(61, '0')},
        // Long enough already: its digit becomes "0".
        {"[Categories]\n63=Mine\n[Ratings]\nDefault=" + threes + "\n", 64, threes_with_zero},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        machine_root_.WriteSettings(c.settings);
        CategoryNames names;
        names.Load();
        uint32_t message = 0;
        EXPECT_EQ(names.Add("Streaming", &message), c.number);
        const platform::profile::Profile settings = machine_root_.Settings();
        EXPECT_EQ(settings.GetString("Categories", std::to_string(c.number)), "Streaming");
        EXPECT_EQ(settings.GetString("Ratings", "Default"), c.digits);
        EXPECT_EQ(names.GetName(c.number), "Streaming");
    }
}

TEST_F(CategoryEditorTest, adding_fails_with_108_when_all_user_numbers_are_named_and_107_when_not_written) {
    std::string settings = "[Categories]\n";
    for (int n = 63; n <= 127; ++n) settings += std::to_string(n) + "=C" + std::to_string(n) + "\n";
    machine_root_.WriteSettings(settings);
    CategoryNames names;
    names.Load();
    uint32_t message = 0;
    EXPECT_EQ(names.Add("One more", &message), -1);
    EXPECT_EQ(message, kIdsTooManyCategories);
    EXPECT_EQ(test_support::ReadFile(machine_root_.SettingsFile()), settings);

    machine_root_.WriteSettings("[Categories]\n1=News\n");
    names.Load();
    platform::fs::Error cause = platform::fs::Error::kSuccess;
    EXPECT_EQ(names.Add("two\nlines", &message, &cause), -1);
    EXPECT_EQ(message, kIdsAddCategoryFailed);
    EXPECT_EQ(cause, platform::fs::Error::kInvalidParameter);
    EXPECT_EQ(test_support::ReadFile(machine_root_.SettingsFile()), "[Categories]\n1=News\n");
}

TEST_F(CategoryEditorTest, a_category_added_here_reads_the_same_in_the_engine) {
    CategoryNames names;
    names.Load();
    const int number = names.Add("Video & Music", nullptr);
    ASSERT_EQ(number, 63);
    const engine::CategorySection section =
        engine::ParseCategorySection(machine_root_.Settings().GetSection("Categories"));
    ASSERT_TRUE(section.names[63].has_value());
    EXPECT_EQ(*section.names[63], "Video & Music");
    EXPECT_EQ(section.aliases[63], 63);
    CategoryNames again;
    again.Load();
    EXPECT_EQ(again.GetName(63), "Video & Music");
}

// ---- the Add/Modify Site dialog's checks ----

TEST_F(CategoryEditorTest, site_fields_are_checked_in_order) {
    const std::string too_long = "Please enter no more than 35 characters.";
    const std::string format = "Site name is incorrectly formatted.";
    const struct {
        std::string site;
        std::string category;
        std::string message;  // empty: accepted
        bool category_field;
    } cases[] = {
        {std::string(35, 'a'), "News", "", false},
        {std::string(36, 'a'), "News", too_long, false},
        {std::string(35, 'a') + "!", "", too_long, false},
        {"", "News", "Please enter a site name.", false},
        {"a.b", "News", "", false},
        {"www.example.com", "News", "", false},
        {".ab", "News", format, false},
        {"ab.", "News", format, false},
        {"example.com", "", "Please select a category. You may also enter a new category.", true},
        {"bad site", "", format, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.site + "|" + c.category);
        const std::optional<SiteFieldFailure> failure = CheckSiteFields(c.site, c.category);
        if (c.message.empty()) {
            EXPECT_FALSE(failure.has_value());
            continue;
        }
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->text, c.message);
        EXPECT_EQ(failure->category_field, c.category_field);
    }
    for (const char c : std::string_view(" `~!@#$%^&*()+={}|[]\\:\";'<>?,/")) {
        const std::string site = std::string("ab") + c + "cd";
        const std::optional<SiteFieldFailure> failure = CheckSiteFields(site, "News");
        ASSERT_TRUE(failure.has_value()) << site;
        EXPECT_EQ(failure->text, format) << site;
    }
    for (const std::string_view good : {"a-b_c.example", "10.1.2.3", "UPPER.Case"}) {
        EXPECT_TRUE(IsSiteNameWellFormed(good)) << good;
    }
}

TEST_F(CategoryEditorTest, a_category_text_is_an_entry_or_a_new_category_asked_for) {
    names_.Load();
    const CategoryCombo combo = names_.FillCombo();
    EXPECT_EQ(ResolveSiteCategory(names_, combo, "Sports"), 7);
    EXPECT_EQ(ResolveSiteCategory(names_, combo, "Unrated"), 0);
    EXPECT_TRUE(boxes_.empty()) << "known texts ask nothing";

    answers_ = {ui::IDCANCEL};
    EXPECT_EQ(ResolveSiteCategory(names_, combo, "sports"), -1) << "the match is exact";
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, "Add new category sports?");
    EXPECT_EQ(boxes_[0].icon, ui::MessageIcon::kQuestion);
    EXPECT_EQ(boxes_[0].buttons, 2u);
    EXPECT_EQ(machine_root_.Settings().GetString("Categories", "63"), "") << "Cancel adds nothing";

    EXPECT_EQ(ResolveSiteCategory(names_, combo, "Streaming"), 63);
    EXPECT_EQ(machine_root_.Settings().GetString("Categories", "63"), "Streaming");

    // Texts that would read back as another name or as an alias are refused before the question.
    boxes_.clear();
    for (const char* refused : {"Music, Video", "Adult`Only", "#5"}) {
        EXPECT_EQ(ResolveSiteCategory(names_, combo, refused), -1) << refused;
    }
    EXPECT_EQ(Texts(), std::vector<std::string>(3, "A category name may not hold a comma or a backquote (`), nor begin "
                                                   "with #."));
    EXPECT_EQ(machine_root_.Settings().GetString("Categories", "64"), "");
}

TEST_F(CategoryEditorTest, a_failed_addition_shows_its_message_and_the_dialog_stays) {
    std::string settings = "[Categories]\n";
    for (int n = 63; n <= 127; ++n) settings += std::to_string(n) + "=C" + std::to_string(n) + "\n";
    machine_root_.WriteSettings(settings);
    names_.Load();
    EXPECT_EQ(ResolveSiteCategory(names_, names_.FillCombo(), "Full"), -1);
    ASSERT_EQ(boxes_.size(), 2u);
    EXPECT_EQ(boxes_[1].text, "Too many categories. Vantrel is limited to 64 user defined categories.");
    EXPECT_EQ(boxes_[1].icon, ui::MessageIcon::kStop);
}

// ---- the user ratings file ----

TEST_F(CategoryEditorTest, a_missing_or_empty_file_becomes_a_header_with_count_1) {
    ASSERT_TRUE(OpenEditor());
    editor_->Close();
    EXPECT_EQ(RtuBytes(), Scrambled(Header(1)));
    EXPECT_EQ(RtuBytes().substr(0, 4), "q\xc9\x76\x39") << "stored scrambled with the key";

    WriteRtu("");
    ASSERT_TRUE(OpenEditor());
    editor_->Close();
    EXPECT_EQ(Rtu(), Header(1));
    EXPECT_TRUE(list_.rows.empty());
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(CategoryEditorTest, adding_removing_and_adding_again_keep_one_record_per_site) {
    ASSERT_TRUE(OpenEditor());
    AnswerSiteDialog("news.example.com", 5);
    editor_->Add();
    AnswerSiteDialog("Games.example", 9);
    editor_->Add();
    EXPECT_EQ(Rtu(), Header(3) + Record("news.example.com", 5) + Record("Games.example", 9));
    EXPECT_EQ(list_.Shown(), (std::vector<std::string>{"news.example.com=News", "Games.example=Games"}));
    EXPECT_EQ(list_.Selected(), 1) << "the new site is the one selected";
    EXPECT_EQ(list_.SelectedCount(), 1);

    // Removing keeps the record with category 0, and the count.
    list_.SelectOnly(0);
    answers_ = {ui::IDYES};
    editor_->Remove();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, "Are you sure you want to remove site news.example.com?");
    EXPECT_EQ(boxes_[0].icon, ui::MessageIcon::kQuestion);
    EXPECT_EQ(Rtu(), Header(3) + Record("news.example.com", 0) + Record("Games.example", 9));
    EXPECT_EQ(list_.Shown(), (std::vector<std::string>{"Games.example=Games"}));

    // Adding it again reuses its record.
    AnswerSiteDialog("news.example.com", 7);
    editor_->Add();
    EXPECT_EQ(Rtu(), Header(3) + Record("news.example.com", 7) + Record("Games.example", 9));
    EXPECT_EQ(list_.Shown(), (std::vector<std::string>{"Games.example=Games", "news.example.com=Sports"}));

    // The same site added again changes its category in place; names differ by case.
    AnswerSiteDialog("Games.example", 5);
    editor_->Add();
    AnswerSiteDialog("games.example", 9);
    editor_->Add();
    EXPECT_EQ(Rtu(), Header(4) + Record("news.example.com", 7) + Record("Games.example", 5) +
                         Record("games.example", 9));
    EXPECT_EQ(list_.Shown(), (std::vector<std::string>{"Games.example=News", "news.example.com=Sports",
                                                      "games.example=Games"}));
    editor_->Close();
    EXPECT_EQ(Rtu(), Header(4) + Record("news.example.com", 7) + Record("Games.example", 5) +
                         Record("games.example", 9));
    EXPECT_TRUE(boxes_.size() == 1u) << "no failure shown";
}

TEST_F(CategoryEditorTest, rating_bits_above_the_category_are_kept) {
    // A site without a category but with further rating data, and one with both.
    WriteRtu(Header(3) + Record("kept.example", 0x00ABCD00) + Record("both.example", 0x12000005));
    ASSERT_TRUE(OpenEditor());
    EXPECT_EQ(list_.Shown(), (std::vector<std::string>{"both.example=News"}));
    ASSERT_NE(store_.KeptItem("kept.example"), nullptr);
    EXPECT_EQ(store_.KeptItem("kept.example")->value, 0x00ABCD00u);

    AnswerSiteDialog("kept.example", 7);
    editor_->Add();
    EXPECT_EQ(Rtu(), Header(3) + Record("kept.example", 0x00ABCD07) + Record("both.example", 0x12000005));

    // Modifying changes the low 8 bits only; removing keeps the others too.
    list_.SelectOnly(list_.FindSite("both.example"));
    AnswerSiteDialog("", 9);
    editor_->Modify();
    ASSERT_EQ(requests_.back().modify, true);
    EXPECT_EQ(requests_.back().site, "both.example");
    EXPECT_EQ(requests_.back().category_name, "News");
    EXPECT_EQ(Rtu(), Header(3) + Record("kept.example", 0x00ABCD07) + Record("both.example", 0x12000009));
    EXPECT_EQ(list_.Shown(), (std::vector<std::string>{"both.example=Games", "kept.example=Sports"}));
    answers_ = {ui::IDYES};
    editor_->Remove();
    EXPECT_EQ(Rtu(), Header(3) + Record("kept.example", 0x00ABCD07) + Record("both.example", 0x12000000));
    EXPECT_TRUE(Texts().size() == 1u) << "only the question";
}

TEST_F(CategoryEditorTest, modifying_leaves_every_other_byte_of_the_record_as_it_was) {
    std::string odd = Record("site.example", 0x00000105);
    odd[20] = 'x';  // after the terminator: not this program's writing, kept anyway
    WriteRtu(Header(2) + odd);
    ASSERT_TRUE(OpenEditor());
    list_.SelectOnly(0);
    AnswerSiteDialog("", 9);
    editor_->Modify();
    std::string expected = odd;
    expected[36] = 9;
    EXPECT_EQ(Rtu(), Header(2) + expected);

    // Cancel and an unchanged category write nothing.
    AnswerSiteDialog("", -1);
    editor_->Modify();
    AnswerSiteDialog("", 9);
    editor_->Modify();
    EXPECT_EQ(Rtu(), Header(2) + expected);
}

TEST_F(CategoryEditorTest, remove_and_modify_want_exactly_one_selected_site) {
    WriteRtu(Header(3) + Record("a.example", 5) + Record("b.example", 7));
    ASSERT_TRUE(OpenEditor());
    const std::string before = Rtu();
    EXPECT_FALSE(editor_->OneSiteSelected());
    editor_->Remove();
    list_.Select("a.example");
    EXPECT_TRUE(editor_->OneSiteSelected());
    list_.Select("b.example");
    EXPECT_FALSE(editor_->OneSiteSelected());
    editor_->Modify();
    EXPECT_EQ(Texts(), std::vector<std::string>(2, "Please select a site."));
    for (const Box& b : boxes_) EXPECT_EQ(b.icon, ui::MessageIcon::kExclamation);
    EXPECT_TRUE(requests_.empty());

    // No to the question keeps the site.
    list_.SelectOnly(0);
    answers_ = {ui::IDNO};
    editor_->Remove();
    EXPECT_EQ(list_.RowCount(), 2);
    EXPECT_EQ(Rtu(), before);
}

TEST_F(CategoryEditorTest, a_bad_header_is_refused_and_the_file_left_as_it_was) {
    for (const char* magic : {"VTLRINFO ver-02", "VTLRINFO ver-0", "SOMETHING ELSE!"}) {
        SCOPED_TRACE(magic);
        std::string header = Header(2);
        std::memset(header.data(), 0, 16);
        std::memcpy(header.data(), magic, std::strlen(magic));
        const std::string stored = Scrambled(header + Record("a.example", 5) + Record("beyond.example", 6));
        machine_root_.WriteProgramFile("VTLDBASE.RTU", stored);
        boxes_.clear();
        EXPECT_FALSE(OpenEditor());
        EXPECT_EQ(Texts(), (std::vector<std::string>{"Site file is not formatted correctly."}));
        EXPECT_EQ(boxes_[0].icon, ui::MessageIcon::kStop);
        editor_.reset();
        EXPECT_EQ(RtuBytes(), stored);
    }
}

TEST_F(CategoryEditorTest, records_beyond_the_count_are_cut_and_reading_stops_at_an_unreadable_record) {
    // Beyond the count: cut when the file is opened.
    WriteRtu(Header(2) + Record("a.example", 5) + Record("beyond.example", 6));
    ASSERT_TRUE(OpenEditor());
    EXPECT_EQ(list_.Shown(), (std::vector<std::string>{"a.example=News"}));
    EXPECT_EQ(Rtu(), Header(2) + Record("a.example", 5));
    editor_.reset();

    // A record written as zeros ends the list; the next site goes just after it.
    list_.rows.clear();
    WriteRtu(Header(4) + Record("a.example", 5) + std::string(40, '\0') + Record("b.example", 7));
    ASSERT_TRUE(OpenEditor());
    EXPECT_EQ(list_.Shown(), (std::vector<std::string>{"a.example=News"}));
    AnswerSiteDialog("c.example", 9);
    editor_->Add();
    EXPECT_EQ(Rtu(), Header(4) + Record("a.example", 5) + std::string(40, '\0') + Record("c.example", 9));
    editor_.reset();

    // A count of 0 reads as 1.
    list_.rows.clear();
    WriteRtu(Header(0) + Record("a.example", 5));
    ASSERT_TRUE(OpenEditor());
    EXPECT_TRUE(list_.rows.empty());
    EXPECT_EQ(Rtu(), Header(0));
    editor_.reset();

    // A count beyond the file's end does not lengthen it: the next site follows the last record.
    list_.rows.clear();
    WriteRtu(Header(5) + Record("a.example", 5));
    ASSERT_TRUE(OpenEditor());
    EXPECT_EQ(Rtu(), Header(5) + Record("a.example", 5));
    AnswerSiteDialog("b.example", 7);
    editor_->Add();
    EXPECT_EQ(Rtu(), Header(3) + Record("a.example", 5) + Record("b.example", 7));
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(CategoryEditorTest, the_engine_reads_what_the_editor_wrote) {
    WriteRtu(Header(2) + Record("old.example", 7));
    ASSERT_TRUE(OpenEditor());
    AnswerSiteDialog("added.example", 9);
    editor_->Add();
    list_.SelectOnly(list_.FindSite("old.example"));
    answers_ = {ui::IDYES};
    editor_->Remove();
    editor_->Close();

    const engine::CategoryLookupCalls previous = engine::CategoryLookupSeam();
    engine::CategoryLookupSeam().ResolveCategory = [](uint32_t n) { return n < 128 ? n : 0; };
    {
        engine::SiteRatings ratings(kKey);
        ASSERT_TRUE(ratings.LoadRatingsFiles(ProgramDir() + "/VTLDBASE"));
        uint32_t category = 0;
        EXPECT_TRUE(ratings.LookupRating("added.example", &category, 13));
        EXPECT_EQ(category, 9u);
        category = 0;
        ratings.LookupRating("old.example", &category, 11);
        EXPECT_EQ(category, 0u) << "a removed site has no category";
        ratings.Close();
    }
    engine::CategoryLookupSeam() = previous;
}

TEST_F(CategoryEditorTest, opening_failures_name_their_step_and_cause) {
    // The list's columns.
    editor_ = std::make_unique<CategoryEditor>(list_, names_, store_, [](SiteDialogRequest&) { return false; });
    EXPECT_FALSE(editor_->Open([] { return false; }));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Error initializing editor.\n"}));

    // A file that cannot be made.
    boxes_.clear();
    SiteRatingStore nowhere("no such folder/VTLDBASE.RTU", kKey);
    CategoryEditor editor(list_, names_, nowhere, [](SiteDialogRequest&) { return false; });
    EXPECT_FALSE(editor.Open([] { return true; }));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Error opening site file.\nThe system cannot find the path specified."}));
    EXPECT_EQ(boxes_[0].icon, ui::MessageIcon::kStop);
}

}  // namespace
}  // namespace admin
