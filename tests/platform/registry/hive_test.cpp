#include "platform/registry/hive.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/registry/registry.h"
#include "tests/support/machine_root.h"
#include "tests/support/temp_dir.h"

namespace platform::registry {
namespace {

using Strings = std::vector<std::string>;

constexpr char kFixture[] =
    "vantrel-registry 1\n"
    "key \"HKLM\\SOFTWARE\"\n"
    "key \"HKLM\\SOFTWARE\\Orbisal\"\n"
    "key \"HKLM\\SOFTWARE\\Orbisal\\Vantrel\"\n"
    "key \"HKLM\\SOFTWARE\\Orbisal\\Vantrel\\Setup\"\n"
    "value \"Program Directory\" sz \"C:\\Program Files\\Orbisal\"\n"
    "value \"IPX\" dword 0x00000001\n"
    "value \"bind\" multi_sz \"\\Device\\NE20001\" \"100%25 %22sure%22\"\n"
    "value \"Blob\" binary 00FF7F\n"
    "value \"Empty\" binary\n"
    "value \"Lines\" sz \"a%0Ab\"\n";

TEST(RegistryFile, IsWrittenByteExactInItsTextForm) {
    Hive hive;
    ASSERT_TRUE(hive.Parse(""));
    const Strings setup = Hive::SplitPath("SOFTWARE\\Orbisal\\Vantrel\\Setup");
    hive.CreateKey(setup);
    hive.SetValue(setup, "Program Directory", Value::String("C:\\Program Files\\Orbisal"));
    hive.SetValue(setup, "IPX", Value::Dword(1));
    hive.SetValue(setup, "bind", Value::MultiString({"\\Device\\NE20001", "100% \"sure\""}));
    hive.SetValue(setup, "Blob", Value::Binary({0x00, 0xFF, 0x7F}));
    hive.SetValue(setup, "Empty", Value::Binary({}));
    hive.SetValue(setup, "Lines", Value::String("a\nb"));
    EXPECT_EQ(hive.Serialize(), kFixture);
}

TEST(RegistryFile, FixtureReadsBackAsItsValues) {
    Hive hive;
    ASSERT_TRUE(hive.Parse(kFixture));
    const Strings setup = Hive::SplitPath("hklm\\software\\orbisal\\vantrel\\setup");
    ASSERT_NE(hive.FindValue(setup, "program directory"), nullptr);
    EXPECT_EQ(*hive.FindValue(setup, "program directory"),
              Value::String("C:\\Program Files\\Orbisal"));
    EXPECT_EQ(*hive.FindValue(setup, "ipx"), Value::Dword(1));
    EXPECT_EQ(*hive.FindValue(setup, "BIND"),
              Value::MultiString({"\\Device\\NE20001", "100% \"sure\""}));
    EXPECT_EQ(*hive.FindValue(setup, "blob"), Value::Binary({0x00, 0xFF, 0x7F}));
    EXPECT_EQ(*hive.FindValue(setup, "Empty"), Value::Binary({}));
    EXPECT_EQ(*hive.FindValue(setup, "Lines"), Value::String("a\nb"));
    EXPECT_EQ(hive.Serialize(), kFixture);
}

TEST(RegistryFile, MalformedTextIsRefused) {
    const char* bad[] = {
        "not a registry\n",
        "vantrel-registry 1\nvalue \"x\" dword 0x00000001\n",       // value before any key
        "vantrel-registry 1\nkey \"HKLM\\A\"\nvalue \"x\" dword 1\n",  // dword without 0x form
        "vantrel-registry 1\nkey \"HKLM\\A\"\nvalue \"x\" sz \"open\n",
        "vantrel-registry 1\nkey \"HKLM\\A\"\nvalue \"x\" sz \"%ZZ\"\n",
        "vantrel-registry 1\nkey \"HKLM\\A\"\nvalue \"x\" binary 0\n",
        "vantrel-registry 1\nkey \"HKLM\\A\"\nvalue \"x\" float \"1\"\n",
        "vantrel-registry 1\nkey \"HKLM\"\n",
        "vantrel-registry 1\nlock \"HKLM\\A\"\n",
    };
    for (const char* text : bad) {
        Hive hive;
        EXPECT_FALSE(hive.Parse(text)) << text;
    }
    Hive hive;
    EXPECT_TRUE(hive.Parse("# comment\n\nvantrel-registry 1\r\n\n# more\nkey \"A\"\r\n"));
    EXPECT_TRUE(hive.HasKey(Hive::SplitPath("a")));
    // Any byte may be escaped, not only those that must be.
    ASSERT_TRUE(hive.Parse("vantrel-registry 1\nkey \"A\"\nvalue \"x\" sz \"C:%5cdir\"\n"));
    EXPECT_EQ(*hive.FindValue(Hive::SplitPath("A"), "x"), Value::String("C:\\dir"));
}

TEST(RegistryPath, RootFormsNameTheSameKey) {
    const Strings expected{"HKLM", "SOFTWARE", "Orbisal"};
    EXPECT_EQ(Hive::SplitPath("SOFTWARE\\Orbisal"), expected);
    EXPECT_EQ(Hive::SplitPath("HKLM\\SOFTWARE\\Orbisal"), expected);
    EXPECT_EQ(Hive::SplitPath("HKEY_LOCAL_MACHINE\\SOFTWARE\\Orbisal\\"), expected);
    EXPECT_EQ(Hive::SplitPath("\\Registry\\Machine\\SOFTWARE\\Orbisal"), expected);
    EXPECT_EQ(Hive::SplitPath("\\SOFTWARE\\\\Orbisal"), expected);
}

}  // namespace
}  // namespace platform::registry
