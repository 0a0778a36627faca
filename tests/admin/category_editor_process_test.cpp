// The Category Editor against another process that holds the user ratings file VTLDBASE.RTU as
// the engine does (writing, letting others only read): the editor refuses to open with message
// 115 and leaves the file as it was.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "admin/category_editor.h"
#include "include/password/builtin_values.h"
#include "platform/fs/file.h"
#include "tests/admin/admin_fixture.h"

namespace admin {
namespace {

namespace ui = platform::ui;

// Shows nothing: the editor fails before it reads a site.
class EmptySiteList : public SiteListView {
public:
    int RowCount() const override { return 0; }
    int FindSite(std::string_view) const override { return -1; }
    int InsertSite(std::string_view, std::string_view, SiteRatingItem*) override { return -1; }
    std::string SiteOf(int) const override { return {}; }
    SiteRatingItem* ItemOf(int) const override { return nullptr; }
    void SetCategoryName(int, std::string_view) override {}
    bool DeleteRow(int) override { return false; }
    int SelectedCount() const override { return 0; }
    int Selected() const override { return -1; }
    void SelectOnly(int) override {}
};

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class CategoryEditorProcessTest : public admin_test::AdminTest {
protected:
    void TearDown() override {
        if (holder_ > 0) {
            ::kill(holder_, SIGKILL);
            ::waitpid(holder_, nullptr, 0);
        }
        AdminTest::TearDown();
    }
    // A process that opens the file as the engine does and holds it until it is killed.
    void HoldUserRatingsFile(const std::string& path, const std::string& ready) {
        holder_ = ::fork();
        if (holder_ != 0) return;
        platform::fs::File file;
        if (file.Open(path, platform::fs::Access::kReadWrite, platform::fs::Share::kRead,
                      platform::fs::Disposition::kOpenAlways) != platform::fs::Error::kSuccess) {
            ::_exit(1);
        }
        std::ofstream(ready) << "1";
        for (;;) ::pause();
    }
    pid_t holder_ = 0;
};

TEST_F(CategoryEditorProcessTest, the_file_held_by_the_engine_shows_115_and_stays_as_it_was) {
    admin_test::MessageBoxRecorder boxes;
    const std::string stored(80, '\x5a');
    const std::string path = machine_root_.WriteProgramFile("VTLDBASE.RTU", stored);
    const std::string ready = machine_root_.Root() + "/held";
    HoldUserRatingsFile(path, ready);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!std::filesystem::exists(ready) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(std::filesystem::exists(ready));

    EmptySiteList list;
    CategoryNames names;
    SiteRatingStore store(kUserRatingsFile, password::kDefaultRecordFileKey);
    CategoryEditor editor(list, names, store, [](SiteDialogRequest&) { return false; });
    EXPECT_FALSE(editor.Open([] { return true; }));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text,
              "Error opening site file.\nYou must close Vantrel before running the Category Editor.");
    EXPECT_EQ(boxes.Boxes()[0].icon, ui::MessageIcon::kStop);
    EXPECT_EQ(store.LastError(), platform::fs::Error::kSharingViolation);
    EXPECT_EQ(ReadWholeFile(path), stored);
}

}  // namespace
}  // namespace admin
