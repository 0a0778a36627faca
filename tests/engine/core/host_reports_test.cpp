// NotifyHost and the reports built on it, as the host's callback sees them.

#include "engine/core/host_reports.h"

#include "engine/core/engine_lifecycle.h"
#include "engine/core/engine_log.h"
#include "tests/engine/support/engine_fixture.h"

namespace {

using engine_test::EngineTest;
using engine_test::Reports;

class HostReports : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(Load());
        engine::RegisterStatusCallback(&Reports::Callback);
    }
};

TEST_F(HostReports, StopEventIsSetBeforeTheCallbackForFatalAndErrorOnly) {
    struct Case {
        int type;
        bool stops;
    };
    const Case cases[] = {{NotifyFatal, true},       {NotifyError, true},
                          {NotifyWarning, false},    {NotifySocketError, false},
                          {NotifyResetDue, false}};
    for (const Case& c : cases) {
        engine::ResetEngineForTests();
        Reports::Clear();
        engine::NotifyHost("report " + std::to_string(c.type), c.type);
        const auto reports = Reports::All();
        ASSERT_EQ(reports.size(), 1u) << c.type;
        EXPECT_EQ(reports[0].type, c.type);
        EXPECT_EQ(reports[0].stop_set_before, c.stops) << c.type;
        EXPECT_EQ(engine::StopEvent().IsSet(), c.stops) << c.type;
    }
}

TEST_F(HostReports, EmptyTextBecomesUnknownErrorAndIsLoggedAfterTheCallback) {
    engine::NotifyHost("", NotifyWarning);
    const auto reports = Reports::All();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].text, "Unknown Error");
    EXPECT_EQ(reports[0].log_before.find("Unknown Error"), std::string::npos);
    const std::string log = Log();
    EXPECT_NE(log.find(":Unknown Error\n"), std::string::npos) << log;
}

TEST_F(HostReports, WithoutACallbackTheReportOnlyReachesTheLog) {
    engine::RegisterStatusCallback(nullptr);
    engine::ReportError(10, NotifyWarning);
    EXPECT_TRUE(Reports::All().empty());
    EXPECT_NE(Log().find(":Failed to load blocking rules\n"), std::string::npos);
}

TEST_F(HostReports, DatabaseFileErrorAddsMessage15) {
    engine::ReportDatabaseFileError(2, NotifyFatal);
    const auto reports = Reports::All();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].text,
              "Invalid Database File Vantrel cannot read your database files. Please delete your "
              "database files (vtldbase.vr*), and restart Vantrel.");
}

TEST_F(HostReports, LogLinesOfTheEngine) {
    engine::LogSystemError("RPCSERV", 120, 10054);
    engine::LogResourceString(37);
    engine::DebugTrace("%s", "nothing");
    const std::string log = Log();
    EXPECT_NE(log.find(":RPCSERV line 120 error 10054\n"), std::string::npos) << log;
    EXPECT_NE(log.find(":Failed to initialize network monitor\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("nothing"), std::string::npos);
}

}  // namespace
