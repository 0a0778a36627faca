#include "include/password/builtin_values.h"

#include <gtest/gtest.h>

#include "include/password/password_digest.h"
#include "tests/support/machine_root.h"

namespace password {
namespace {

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

}  // namespace
}  // namespace password
