#include "engine/core/engine_settings.h"

#include <gtest/gtest.h>

namespace {

TEST(EngineSettings, AnalysisThreadsByMultiCpuAndProcessors) {
    struct Case {
        int multi_cpu;
        int processors;
        int threads;
    };
    const Case cases[] = {
        {4, 8, 2}, {0, 8, 1}, {2, 1, 1}, {1, 1, 1}, {1, 4, 1}, {2, 2, 2},
        {2, 4, 2}, {3, 2, 2}, {-5, 4, 1}, {8, 1, 1}, {3, 3, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::AnalysisThreadCount(c.multi_cpu, c.processors), c.threads)
            << "MultiCPU " << c.multi_cpu << " on " << c.processors << " processors";
    }
}

TEST(EngineSettings, FloorsOfIntervals) {
    EXPECT_EQ(engine::DBTimeIntervalFromSetting(30), 60u);
    EXPECT_EQ(engine::DBTimeIntervalFromSetting(-1), 60u);
    EXPECT_EQ(engine::DBTimeIntervalFromSetting(60), 60u);
    EXPECT_EQ(engine::DBTimeIntervalFromSetting(900), 900u);
    EXPECT_EQ(engine::UserQueryIntervalFromSetting(10), 300);
    EXPECT_EQ(engine::UserQueryIntervalFromSetting(300), 300);
    EXPECT_EQ(engine::UserQueryIntervalFromSetting(3600), 3600);
}

TEST(EngineSettings, PlaybackScriptPathRule) {
    struct Case {
        const char* value;
        const char* path;
    };
    const Case cases[] = {
        {"", ""},
        {"play.ini", ".\\play.ini"},
        {"c:play.ini", "c:play.ini"},
        {"C:\\scripts\\play.ini", "C:\\scripts\\play.ini"},
        {"scripts\\play.ini", "scripts\\play.ini"},
        {"/srv/scripts/play.ini", "/srv/scripts/play.ini"},
        {"scripts/play.ini", "scripts/play.ini"},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::PlaybackScriptPath(c.value), c.path) << c.value;
}

TEST(EngineSettings, MediumAndIntranetTexts) {
    EXPECT_EQ(engine::MediumFromSettings(0, 0), engine::kMediumEthernet);
    EXPECT_EQ(engine::MediumFromSettings(1, 0), engine::kMediumTokenRing);
    EXPECT_EQ(engine::MediumFromSettings(1, 1), engine::kMediumFddi);
    EXPECT_EQ(engine::MediumFromSettings(0, 7), engine::kMediumFddi);
    EXPECT_FALSE(engine::IncludeIntranetFromText("0"));
    EXPECT_FALSE(engine::IncludeIntranetFromText(" 0"));
    EXPECT_TRUE(engine::IncludeIntranetFromText("1"));
    EXPECT_TRUE(engine::IncludeIntranetFromText("12abc"));
}

TEST(EngineSettings, ResetGivesTheDefaults) {
    engine::Settings().MultiCPU = 4;
    engine::Settings().ReadOnlyMode = 1;
    engine::ResetSettings();
    EXPECT_EQ(engine::Settings().MultiCPU, 1);
    EXPECT_EQ(engine::Settings().ReadOnlyMode, 0);
    EXPECT_EQ(engine::Settings().DBTimeInterval, 900u);
    EXPECT_EQ(engine::Settings().MainDBSize, -1);
}

}  // namespace
