// The utility in-process: where its messages and its progress go with and without /silent, a
// merge stopped by Cancel, and an error thrown inside a conversion.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "dblib/database_v2.h"
#include "dblib/database_version.h"
#include "dblib/host_log.h"
#include "dblib/make_database.h"
#include "dbutil/vtldbutil_app.h"
#include "tests/dblib/merge_example.h"

namespace dbutil {
namespace {

using namespace dblib_test;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class RecordedMessages : public MessageDisplay {
public:
    void Show(std::string_view text) override { shown.emplace_back(text); }
    std::vector<std::string> shown;
};

struct ViewLog {
    int made = 0;
    std::vector<std::string> texts;
    bool closed = false;
    bool cancel = false;
};

class LoggingView : public ProgressView {
public:
    LoggingView(ViewLog* log, CProgressDialog* dialog) : log_(log), dialog_(dialog) {}
    void ShowText(std::string_view text) override { log_->texts.emplace_back(text); }
    void SetBarRange(uint32_t) override {}
    void SetBarPosition(uint32_t) override {}
    void DispatchWaiting() override {
        if (log_->cancel) dialog_->PressCancel();
    }
    void Close() override { log_->closed = true; }

private:
    ViewLog* log_;
    CProgressDialog* dialog_;
};

class UtilityInProcessTest : public test_support::MachineRootTest {
protected:
    void TearDown() override { dblib::SetHostLogFile(""); }

    UtilityDisplays Displays() {
        UtilityDisplays displays;
        displays.messages = &messages_;
        displays.progress = [this](CProgressDialog& dialog) {
            ++views_.made;
            return std::make_unique<LoggingView>(&views_, &dialog);
        };
        return displays;
    }

    test_support::ScopedCurrentDirectory keep_directory_{"/"};
    RecordedMessages messages_;
    ViewLog views_;
    test_support::TempDir source_{"vtl-merge-src"};
    test_support::TempDir destination_{"vtl-merge-dst"};
};

TEST_F(UtilityInProcessTest, AMergeShowsItsProgressAndItsMessageUnlessSilent) {
    WriteLegacy(source_, Source());
    WriteLegacy(destination_, Destination());
    CVtldbutilApp app(Displays());
    EXPECT_EQ(app.Run({"/merge", destination_.Path(), source_.Path()}), 0);
    EXPECT_THAT(messages_.shown, ElementsAre("Database Merge Complete"));
    EXPECT_EQ(views_.made, 1);
    EXPECT_THAT(views_.texts, Contains("VTLDBASE.VR"));
    EXPECT_TRUE(views_.closed);
    EXPECT_EQ(StoredFiles(destination_), StoredFiles(Merged()));

    // Silent: no window and no message at all.
    messages_.shown.clear();
    CVtldbutilApp silent(Displays());
    EXPECT_EQ(silent.Run({"/merge", destination_.Path(), source_.Path(), "/silent"}), 0);
    EXPECT_THAT(messages_.shown, IsEmpty());
    EXPECT_EQ(views_.made, 1);
}

TEST_F(UtilityInProcessTest, CancelStopsTheMergeAtItsNextCheck) {
    WriteLegacy(source_, Source());
    WriteLegacy(destination_, Destination());
    views_.cancel = true;
    CVtldbutilApp app(Displays());
    // A merge stopped by its callback still ends with result 0.
    EXPECT_EQ(app.Run({"/merge", destination_.Path(), source_.Path()}), 0);
    // Stopped within the first table: no later step was named.
    EXPECT_EQ(views_.texts.size(), 1u);
    EXPECT_NE(StoredFiles(destination_), StoredFiles(Merged()));
}

// A legacy source whose identity read throws, as a failing framework call would.
class ThrowingSource : public dblib::VTLDatabaseV2 {
public:
    using VTLDatabaseV2::VTLDatabaseV2;
    bool ReadIDEntry(int, uint32_t, std::span<uint8_t>) override {
        throw std::runtime_error("The disk is full.");
    }
};

TEST_F(UtilityInProcessTest, AnErrorThrownInAConversionIsShownAndFailsIt) {
    WriteLegacy(source_, Source());
    const dblib::DatabaseMaker maker =
        [](uint32_t version, bool read_only) -> std::unique_ptr<dblib::VTLDatabase> {
        if (dblib::MajorVersion(version) == dblib::kLegacyDatabase && read_only) {
            return std::make_unique<ThrowingSource>(version, read_only);
        }
        return dblib::MakeDatabase(version, read_only);
    };
    // A legacy database into a Jet one: the identity tables are the first stage.
    CVtldbutilApp app(Displays(), maker);
    EXPECT_EQ(app.Run({"/convert", source_.Path(), "/v", "0x40003"}), 1);
    EXPECT_THAT(messages_.shown, ElementsAre("The disk is full.", "Database Conversion Failed"));
    EXPECT_EQ(StoredFiles(source_), StoredFiles(Source()));

    // Silent: both texts go to the log (and standard error) instead.
    messages_.shown.clear();
    CVtldbutilApp silent(Displays(), maker);
    EXPECT_EQ(silent.Run({"/silent", "/convert", source_.Path(), "/v", "0x40003"}), 1);
    EXPECT_THAT(messages_.shown, IsEmpty());
    const std::string log = test_support::ReadFile(silent.log_file());
    EXPECT_THAT(log, HasSubstr(":The disk is full.\n"));
    EXPECT_THAT(log, HasSubstr(":Database Conversion Failed\n"));
    EXPECT_EQ(StoredFiles(source_), StoredFiles(Source()));
}

}  // namespace
}  // namespace dbutil
