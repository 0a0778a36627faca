#include "platform/registry/registry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/machine_root.h"
#include "tests/support/temp_dir.h"

namespace platform::registry {
namespace {

using Strings = std::vector<std::string>;
using Bytes = std::vector<std::uint8_t>;

class RegistryTest : public test_support::MachineRootTest {
protected:
    Key MustCreate(std::string_view path) {
        Key key;
        EXPECT_EQ(Key::Create(path, &key), Error::kSuccess) << path;
        return key;
    }
};

TEST_F(RegistryTest, TypedValuesRoundTripAndAreFoundWithoutCase) {
    Key setup = MustCreate(kSetupKey);
    ASSERT_EQ(setup.SetDword("IPX", 0), Error::kSuccess);
    ASSERT_EQ(setup.SetString("AdapterIP", "10.0.0.5"), Error::kSuccess);
    ASSERT_EQ(setup.SetMultiString("bind", {"\\Device\\eth0", "\\Device\\eth1"}), Error::kSuccess);
    ASSERT_EQ(setup.SetBinary("Blob", {1, 2, 3}), Error::kSuccess);

    Key again;
    ASSERT_EQ(Key::Open("hklm\\software\\ORBISAL\\vantrel\\setup", &again), Error::kSuccess);
    EXPECT_EQ(again.GetDword("ipx"), 0u);
    EXPECT_EQ(again.GetString("ADAPTERIP"), "10.0.0.5");
    EXPECT_EQ(again.GetMultiString("Bind"), (Strings{"\\Device\\eth0", "\\Device\\eth1"}));
    EXPECT_EQ(again.GetBinary("blob"), (Bytes{1, 2, 3}));
    // A typed read of a value of another type, or of a missing value, gives nothing.
    EXPECT_FALSE(again.GetString("IPX").has_value());
    EXPECT_FALSE(again.GetDword("AdapterIP").has_value());
    EXPECT_FALSE(again.GetDword("Missing").has_value());
    Value v;
    EXPECT_EQ(again.QueryValue("Missing", &v), Error::kFileNotFound);

    // Rewriting under another spelling changes the value, not its name.
    ASSERT_EQ(again.SetDword("ipx", 1), Error::kSuccess);
    std::vector<NamedValue> values;
    ASSERT_EQ(setup.EnumValues(&values), Error::kSuccess);
    ASSERT_EQ(values.size(), 5u);  // with "Program Directory", set by the machine root
    EXPECT_EQ(values[0].name, kProgramDirectoryValue);
    EXPECT_EQ(values[1], (NamedValue{"IPX", Value::Dword(1)}));
    EXPECT_EQ(values[2].name, "AdapterIP");
    EXPECT_EQ(values[3].name, "bind");
    EXPECT_EQ(values[4].name, "Blob");
}

TEST_F(RegistryTest, RawDataIsLaidOutAsARawValueReadReturnsIt) {
    EXPECT_EQ(Value::String("5").RawData(), (Bytes{'5', 0}));
    EXPECT_EQ(Value::Dword(0x11223344).RawData(), (Bytes{0x44, 0x33, 0x22, 0x11}));
    EXPECT_EQ(Value::MultiString({"a", "bc"}).RawData(), (Bytes{'a', 0, 'b', 'c', 0, 0}));
    EXPECT_EQ(Value::MultiString({}).RawData(), (Bytes{0}));
    EXPECT_EQ(Value::Binary({9, 8}).RawData(), (Bytes{9, 8}));
}

TEST_F(RegistryTest, KeysKeepTheirFirstSpellingAndEnumerateSorted) {
    MustCreate("SOFTWARE\\Orbisal\\Vantrel\\Setup");
    MustCreate("software\\orbisal\\zeta");
    MustCreate("SOFTWARE\\ORBISAL\\alpha\\deep");
    Key orbisal;
    ASSERT_EQ(Key::Open("Software\\Orbisal", &orbisal), Error::kSuccess);
    Strings names;
    ASSERT_EQ(orbisal.EnumSubkeys(&names), Error::kSuccess);
    EXPECT_EQ(names, (Strings{"alpha", "Vantrel", "zeta"}));
    Key software;
    ASSERT_EQ(Key::Open("HKEY_LOCAL_MACHINE\\SOFTWARE", &software), Error::kSuccess);
    ASSERT_EQ(software.EnumSubkeys(&names), Error::kSuccess);
    EXPECT_EQ(names, (Strings{"Orbisal"}));
    EXPECT_EQ(software.Path(), "HKLM\\SOFTWARE");
}

TEST_F(RegistryTest, DeletionFollowsTheRulesForKeysAndValues) {
    Key leaf = MustCreate("SOFTWARE\\Test\\Leaf");
    ASSERT_EQ(leaf.SetDword("x", 1), Error::kSuccess);
    Key missing;
    EXPECT_EQ(Key::Open("SOFTWARE\\Test\\Other", &missing), Error::kFileNotFound);
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_EQ(Key::Delete("SOFTWARE\\Test"), Error::kAccessDenied);  // it has a subkey
    EXPECT_EQ(Key::Delete("SOFTWARE\\Test\\Other"), Error::kFileNotFound);
    EXPECT_EQ(leaf.DeleteValue("X"), Error::kSuccess);
    EXPECT_EQ(leaf.DeleteValue("x"), Error::kFileNotFound);

    EXPECT_EQ(Key::Delete("software\\test\\LEAF"), Error::kSuccess);
    // The open key is gone: reads and writes say so, and nothing comes back.
    Value v;
    EXPECT_EQ(leaf.QueryValue("x", &v), Error::kKeyDeleted);
    EXPECT_EQ(leaf.SetDword("x", 2), Error::kKeyDeleted);
    EXPECT_EQ(Key::Open("SOFTWARE\\Test\\Leaf", &missing), Error::kFileNotFound);
    EXPECT_EQ(Key::Delete("SOFTWARE\\Test"), Error::kSuccess);
    EXPECT_EQ(Key::Delete("HKLM"), Error::kAccessDenied);
}

TEST_F(RegistryTest, AChangeMadeByAnotherWriterIsSeenAtTheNextRead) {
    Key setup = MustCreate(kSetupKey);
    EXPECT_FALSE(setup.GetDword("DiagnosticMode").has_value());
    machine_root_.SetSetupDword("DiagnosticMode", 2);  // as the diagnostics program would
    EXPECT_EQ(setup.GetDword("DiagnosticMode"), 2u);
}

TEST_F(RegistryTest, AFileThatCannotBeParsedIsNeverOverwritten) {
    Key setup = MustCreate(kSetupKey);
    const std::string garbage = "vantrel-registry 1\nkey \"HKLM\\A\"\nvalue broken\n";
    const std::string path = RegistryFilePath();
    {
        FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(garbage.data(), 1, garbage.size(), f);
        std::fclose(f);
    }
    Value v;
    EXPECT_EQ(setup.QueryValue(kProgramDirectoryValue, &v), Error::kBadDatabase);
    EXPECT_EQ(setup.SetDword("IPX", 1), Error::kBadDatabase);
    Key other;
    EXPECT_EQ(Key::Create("SOFTWARE\\New", &other), Error::kBadDatabase);
    EXPECT_EQ(test_support::ReadFile(path), garbage);
}

TEST_F(RegistryTest, WritesToTheRootAreRefused) {
    Key root;
    ASSERT_EQ(Key::Open("HKLM", &root), Error::kSuccess);
    EXPECT_EQ(root.SetDword("x", 1), Error::kAccessDenied);
    Key closed;
    EXPECT_EQ(closed.SetDword("x", 1), Error::kInvalidHandle);
}

}  // namespace
}  // namespace platform::registry
