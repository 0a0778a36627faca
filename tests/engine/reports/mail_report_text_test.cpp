// The e-mail report written as a text report: the layouts of the per-user views and of every
// mail and recipient against golden files, and a run for a login limited to a user group, which
// sees only the mail its members sent or received.

#include <gtest/gtest.h>

#include <string>

#include "engine/reports/report_query_context.h"
#include "engine/reports/report_rows.h"
#include "engine/reports/report_run.h"
#include "engine/reports/report_writer.h"
#include "include/console/report_normalizers.h"
#include "platform/fs/file.h"
#include "tests/engine/reports/mail_map_fixture.h"
#include "tests/support/temp_dir.h"
#include "tests/support/time_zone.h"

namespace reports_test {
namespace {

namespace fs = platform::fs;

class MailReportTextTest : public MailMapFixture {
  protected:
    MailReportTextTest() {
        AddMail(MailRow(T1, kSales, kShop, "FROM:<ann@corp.example>TO:<bob@far.example>TO:<carl@far.example>",
                        1000, 4, 25, "Quarterly\r\nnumbers"));
        AddMail(MailRow(T2, kNews, kPc2, "FROM:<zed@far.example>TO:<dan@inside.example>", 3000, 11, 0,
                        "Hello"));
        AddMail(MailRow(T3, kLab, kAccounting, "FROM:<eve@inside.example>TO:<dan@inside.example>", 500, 11));
    }

    // The text report of params_ for a login of `group`.
    std::string TextReport(uint32_t group = engine::kNoLoginGroup) {
        const std::string path = site_.root().ProgramDir() + "/mail.txt";
        engine::ReportWriter writer;
        EXPECT_EQ(writer.output.Open(path, fs::Access::kWrite, fs::Share::kRead, fs::Disposition::kCreateAlways),
                  fs::Error::kSuccess);
        console::ReportParams params = params_;
        writer.params = params;
        {
            engine::ReportQueryContext context(params);
            console::NormalizeReportParams(&context.params);
            engine::UseTextWriter(context, &writer);
            context.login_group = group;
            EXPECT_TRUE(engine::RunReport(context));
        }
        writer.Release();
        return test_support::ReadFile(path);
    }

    static std::string Golden(const std::string& name) {
        return test_support::ReadFile(std::string(VANTREL_SOURCE_DIR) + "/tests/engine/reports/golden/" + name);
    }

    static constexpr uint32_t T1 = At(1, 10);
    static constexpr uint32_t T2 = At(1, 20);
    static constexpr uint32_t T3 = At(1, 30);
    test_support::ScopedTimeZone zone_{"UTC0"};
};

TEST_F(MailReportTextTest, the_layouts_of_each_view_are_the_golden_files) {
    params_.BaseCode = 2;
    params_.SortOrder = 1;
    EXPECT_EQ(TextReport(), Golden("mail_local_users.txt"));
    params_.BaseCode = 3;
    params_.SortOrder = 2;
    EXPECT_EQ(TextReport(), Golden("mail_remote_users.txt"));
    params_.BaseCode = 4;
    params_.SortOrder = 0;
    EXPECT_EQ(TextReport(), Golden("mail_recipients_subject.txt"));
    // The recipient first, and no subject column with `Email Subject` off.
    engine::Settings().EmailSubject = 0;
    params_.Flags = 0x2;
    EXPECT_EQ(TextReport(), Golden("mail_recipients.txt"));
}

TEST_F(MailReportTextTest, a_group_login_sees_only_the_mail_of_its_members) {
    engine::Settings().EmailSubject = 0;
    params_.BaseCode = 4;
    params_.SortOrder = 0;
    const std::string all = TextReport();
    // Sales team: SALES sent the outgoing mail, PC2 received the incoming one; the mail between
    // Lab and ACCOUNTING is neither's.
    const std::string sales = TextReport(kSalesTeam);
    EXPECT_NE(all.find("eve@inside.example"), std::string::npos);
    EXPECT_EQ(sales.find("eve@inside.example"), std::string::npos);
    EXPECT_NE(sales.find("bob@far.example"), std::string::npos);
    EXPECT_NE(sales.find("zed@far.example"), std::string::npos);
    // Office (ACCOUNTING) received only the local mail.
    const std::string office = TextReport(kOffice);
    EXPECT_NE(office.find("eve@inside.example"), std::string::npos);
    EXPECT_EQ(office.find("ann@corp.example"), std::string::npos);
    EXPECT_EQ(office.find("zed@far.example"), std::string::npos);
    // The administrator and the global read-only login see everything.
    EXPECT_EQ(TextReport(0), all);
}

}  // namespace
}  // namespace reports_test
