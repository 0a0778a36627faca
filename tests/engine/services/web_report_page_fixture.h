#pragma once
// Web report pages over the report tests' site (tests/engine/reports/reports_fixture.h): the
// statistics file of the test, an access log (opened by the tests that need one), the program directory with the report templates the test writes
// or the installed ones, the engine's temporary directory and log, Berlin's time zone, and
// browsers logged in with the database password ("admin"), the global read-only access
// ("viewer") and group Sales ("sales", 0x7FFF0001, machines 1 and 3).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/engine_settings.h"
#include "engine/core/temp_directory.h"
#include "engine/reports/report_rows_seam.h"
#include "engine/services/web_login_list.h"
#include "engine/services/web_report_page.h"
#include "include/web_rpc/web_report_rpc.h"
#include "platform/profile/profile.h"
#include "tests/engine/reports/access_log_report_fixture.h"
#include "tests/engine/reports/report_text_fixture.h"
#include "tests/engine/services/time_zone.h"
#include "tests/support/shared_captures.h"
#include "tests/support/temp_dir.h"

namespace web_page_test {

using namespace reports_test;

inline constexpr char kAdmin[] = "admin.example";
inline constexpr char kViewer[] = "viewer.example";
inline constexpr char kSalesBrowser[] = "sales.example";

// The installed web files of the source tree.
inline std::filesystem::path WebFiles() { return test_support::SourceDir() / "resources/web"; }

class WebReportPageTest : public AccessLogReportTest {
  protected:
    WebReportPageTest() {
        engine::ReportRowsSeam() = engine::DefaultReportRowsCalls();
        engine::Settings().SettingsFile = site_.root().SettingsFile();
        engine::Settings().ProgramDirectory = site_.root().ProgramDir();
        EXPECT_TRUE(engine::MakeEngineTempDirectory());
        // The group's name as the pages show it.
        EXPECT_EQ(platform::profile::Profile(site_.root().SettingsFile())
                      .WriteString("UserGroup7fff0001", "Name", "Sales"),
                  platform::fs::Error::kSuccess);
        engine::TheWebLoginList().Clear();
        EXPECT_TRUE(engine::TheWebLoginList().Insert(kAdmin, 0xFFFFFFFF));
        EXPECT_TRUE(engine::TheWebLoginList().Insert(kViewer, 0));
        EXPECT_TRUE(engine::TheWebLoginList().Insert(kSalesBrowser, kSalesTeam));
        params_ = console::ReportParams{};
        params_.CmdID = 1;
        params_.Since = static_cast<int32_t>(At(0, 0));
        params_.Until = static_cast<int32_t>(At(20, 0));
        params_.Flags = 4;
        params_.Options = 0x10000;  // no events
        params_.BreakBy = 2;
        params_.SortOrder = 3;
        params_.ColorBy = 5;
    }
    ~WebReportPageTest() override {
        engine::TheWebLoginList().Clear();
        engine::Settings().EmailSubject = 0;
    }

    std::string Template(const std::string& name, const std::string& text) {
        return site_.root().WriteProgramFile(name, text);
    }

    // Copies the installed templates into the program directory.
    void InstallTemplates() {
        for (const auto& entry : std::filesystem::directory_iterator(WebFiles())) {
            if (entry.is_regular_file()) {
                std::filesystem::copy_file(entry.path(),
                                           std::filesystem::path(site_.root().ProgramDir()) / entry.path().filename(),
                                           std::filesystem::copy_options::overwrite_existing);
            }
        }
    }

    // params_ as the text a browser sends, with the ids given.
    std::string RequestText(const std::vector<uint32_t>& ids = {}) const {
        console::ReportParams p = params_;
        p.NodeCount = static_cast<uint32_t>(ids.size());
        std::string text = console::FormatReportParams(p);
        for (const uint32_t id : ids) text += console::FormatNodeId(id);
        return text;
    }

    struct Result {
        int32_t code = -1;
        std::string path;
        std::string page;  // the page file's bytes, for result 2
    };

    Result Ask(const std::string& text, const std::string& client = kAdmin) {
        web_rpc::Page page;
        page.fill('x');
        Result r;
        r.code = engine::WebRunRequest(text, page, client);
        r.path = web_rpc::PageText(page);
        if (r.code == web_rpc::kWebResultPage) {
            EXPECT_EQ(r.path.rfind(engine::EngineTempDirectory() + "/vtl", 0), 0u) << r.path;
            r.page = test_support::ReadFile(r.path);
        }
        return r;
    }

    Result AskParams(const std::string& client = kAdmin, const std::vector<uint32_t>& ids = {}) {
        return Ask(RequestText(ids), client);
    }

    engine_test::ScopedTimeZone zone_{engine_test::kBerlin};
};

// The number of times `needle` stands in `text`.
inline size_t Occurrences(const std::string& text, const std::string& needle) {
    size_t n = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
    return n;
}

}  // namespace web_page_test
