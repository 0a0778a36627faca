#pragma once
// A machine root whose vtldata.ini is the engine's settings file, with the engine log and the
// engine's temporary directory in it, for the mailer's tests.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine_log.h"
#include "engine/core/engine_settings.h"
#include "engine/core/engine_state.h"
#include "engine/core/temp_directory.h"
#include "tests/support/machine_root.h"
#include "tests/support/temp_dir.h"

namespace engine_test {

class MailTest : public test_support::MachineRootTest {
protected:
    void SetUp() override {
        engine::Settings().SettingsFile = machine_root_.SettingsFile();
        engine::SetEngineLogPath(machine_root_.Root() + "/vtldata.log");
        ASSERT_TRUE(engine::MakeEngineTempDirectory());
        engine::StopEvent().Reset();
    }

    void TearDown() override {
        engine::StopEvent().Reset();
        engine::ResetSettings();
    }

    std::string EngineLog() const { return test_support::ReadFile(machine_root_.Root() + "/vtldata.log"); }
    std::string WriteFile(const std::string& name, const std::string& contents) const {
        return machine_root_.WriteProgramFile(name, contents);
    }
};

}  // namespace engine_test
