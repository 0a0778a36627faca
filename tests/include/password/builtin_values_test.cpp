#include "include/password/builtin_values.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "include/password/password_digest.h"
#include "tests/include/module_log_capture.h"
#include "tests/support/machine_root.h"

namespace password {
namespace {

namespace registry = platform::registry;

class BuiltinValuesTest : public test_support::MachineRootTest {};

TEST_F(BuiltinValuesTest, DefaultsWhenTheSettingsAreMissing) {
    const BuiltinValues values = ReadBuiltinValues();
    EXPECT_EQ(values.digest_start, kDefaultDigestStart);
    EXPECT_EQ(values.record_file_key, kDefaultRecordFileKey);
    EXPECT_EQ(PasswordDigest("secret"), PasswordDigest("secret", kDefaultDigestStart));
}

TEST_F(BuiltinValuesTest, SettingsReplaceTheDefaults) {
    machine_root_.SetSetupString("DigestStart", "Abcdefg");
    machine_root_.SetSetupDword("RecordFileKey", 0x01020304u);
    const BuiltinValues values = ReadBuiltinValues();
    const DigestStart expected = {'A', 'b', 'c', 'd', 'e', 'f', 'g', 0};
    EXPECT_EQ(values.digest_start, expected);
    EXPECT_EQ(values.record_file_key, 0x01020304u);
    // Every digest follows the setting, and no longer matches one stored under the default.
    EXPECT_EQ(PasswordDigest("secret"), PasswordDigest("secret", expected));
    EXPECT_NE(PasswordDigest("secret"), PasswordDigest("secret", kDefaultDigestStart));
}

TEST_F(BuiltinValuesTest, StartingTextKeepsItsShape) {
    struct Case {
        const char* setting;
        DigestStart expected;
    };
    const Case cases[] = {
        {"Abc", {'A', 'b', 'c', 0, 0, 0, 0, 0}},
        {"Abcdefghij", {'A', 'b', 'c', 'd', 'e', 'f', 'g', 0}},  // cut to seven
        {"", kDefaultDigestStart},                               // empty: the default
    };
    for (const Case& c : cases) {
        machine_root_.SetSetupString("DigestStart", c.setting);
        EXPECT_EQ(ReadBuiltinValues().digest_start, c.expected) << c.setting;
    }
}

TEST_F(BuiltinValuesTest, ValuesOfAnotherTypeGiveTheDefaults) {
    machine_root_.SetSetupDword("DigestStart", 7);
    machine_root_.SetSetupString("RecordFileKey", "1234");
    const BuiltinValues values = ReadBuiltinValues();
    EXPECT_EQ(values.digest_start, kDefaultDigestStart);
    EXPECT_EQ(values.record_file_key, kDefaultRecordFileKey);
}

// A value other than the built-in one breaks compatibility: the program says so once, naming
// what breaks; the built-in values, set or not, say nothing.
TEST_F(BuiltinValuesTest, NonDefaultValuesAreLoggedWithWhatTheyBreak) {
    struct Case {
        const char* digest_start;   // null: not set
        bool record_key_set;
        uint32_t record_key;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {nullptr, false, 0, {}},
        {"Vantrel", true, kDefaultRecordFileKey, {}},
        {nullptr, true, 0x01020304u, {kRecordFileKeyWarning}},
        {"Abc", false, 0, {kDigestStartWarning}},
        {"Abc", true, 0x01020304u, {kDigestStartWarning, kRecordFileKeyWarning}},
    };
    for (const Case& c : cases) {
        registry::Key setup = machine_root_.SetupKey();
        setup.DeleteValue(kDigestStartValueName);
        setup.DeleteValue(kRecordFileKeyValueName);
        if (c.digest_start != nullptr) machine_root_.SetSetupString(kDigestStartValueName, c.digest_start);
        if (c.record_key_set) machine_root_.SetSetupDword(kRecordFileKeyValueName, c.record_key);
        test_support::ModuleLogCapture log;
        LogBuiltinValueWarnings();
        EXPECT_EQ(log.Captured(), c.lines) << (c.digest_start ? c.digest_start : "-") << " " << c.record_key;
    }
    EXPECT_NE(std::string(kRecordFileKeyWarning).find("ratings files"), std::string::npos);
    EXPECT_NE(std::string(kDigestStartWarning).find("password digest"), std::string::npos);
}

}  // namespace
}  // namespace password
