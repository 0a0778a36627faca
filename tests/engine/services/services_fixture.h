#pragma once
// A machine root whose vtldata.ini is the engine's settings file, and a recorder of the due-table
// updates that the settings operations make.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/engine_settings.h"
#include "engine/services/schedule_table_seam.h"
#include "tests/support/machine_root.h"
#include "tests/support/temp_dir.h"

namespace engine_test {

struct DueTableCall {
    std::string what;  // "alert", "schedule" or "removed"
    std::uint32_t id = 0;
    bool is_new = false;

    friend bool operator==(const DueTableCall&, const DueTableCall&) = default;
};

inline void PrintTo(const DueTableCall& c, std::ostream* out) {
    *out << c.what << ' ' << c.id << (c.is_new ? " new" : "");
}

class ServicesTest : public test_support::MachineRootTest {
protected:
    void SetUp() override {
        engine::Settings().SettingsFile = machine_root_.SettingsFile();
        engine::ScheduleTableCalls& calls = engine::ScheduleTableSeam();
        calls.AlertWritten = [this](std::uint32_t id) { due_calls_.push_back({"alert", id, false}); };
        calls.ScheduleWritten = [this](std::uint32_t id, bool is_new) {
            due_calls_.push_back({"schedule", id, is_new});
        };
        calls.ScheduleRemoved = [this](std::uint32_t id) { due_calls_.push_back({"removed", id, false}); };
    }

    void TearDown() override {
        engine::ScheduleTableSeam() = engine::DefaultScheduleTableCalls();
        engine::ResetSettings();
    }

    std::string WriteSettings(std::string_view text) { return machine_root_.WriteSettings(text); }
    std::string SettingsText() const { return test_support::ReadFile(machine_root_.SettingsFile()); }

    std::vector<DueTableCall> due_calls_;
};

}  // namespace engine_test
