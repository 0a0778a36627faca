// libociw32.so loaded by name as its users load it, and its calls without a server.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/oci/oci.h"
#include "platform/process/shared_library.h"
#include "tests/support/machine_root.h"
#include "tests/support/temp_dir.h"

namespace {

using platform::process::SharedLibrary;
namespace oci = platform::oci;

constexpr const char* kCalls[] = {"oclose", "oerhms", "oexec",  "ofetch", "opinit", "olog", "ologof",
                                  "oopen",  "oparse", "obndra", "obndrn", "odefin", "ocon"};

std::uint16_t ReturnCode(const unsigned char* area) {
    std::uint16_t v;
    std::memcpy(&v, area + oci::kReturnCodeOffset, 2);
    return v;
}

class OciLibrary : public test_support::MachineRootTest {};

TEST_F(OciLibrary, LoadedByNameFromBesideTheProgramWithAllItsCalls) {
    // The program directory is data only: working in it, the library still comes from beside
    // the running program.
    test_support::ScopedCurrentDirectory in_program_dir(machine_root_.ProgramDir());
    SharedLibrary library;
    ASSERT_TRUE(library.Open("libociw32.so")) << library.error();
    char self[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    const std::string beside = std::string(self).substr(0, std::string(self).rfind('/'));
    EXPECT_EQ(library.path(), beside + "/libociw32.so");
    for (const char* call : kCalls) EXPECT_NE(library.Find(call), nullptr) << library.error();
}

TEST_F(OciLibrary, CallsWithoutALogonFailWithTheirFunctionCodes) {
    SharedLibrary library;
    ASSERT_TRUE(library.Open("libociw32.so")) << library.error();
    auto open = library.FindFunction<decltype(&oopen)>("oopen");
    auto parse = library.FindFunction<decltype(&oparse)>("oparse");
    auto fetch = library.FindFunction<decltype(&ofetch)>("ofetch");
    auto init = library.FindFunction<decltype(&opinit)>("opinit");
    ASSERT_TRUE(open && parse && fetch && init);
    EXPECT_EQ(init(1), 0);

    unsigned char lda[oci::kLoginAreaSize] = {};
    unsigned char cda[oci::kCursorAreaSize] = {};
    EXPECT_NE(open(cda, lda, nullptr, -1, -1, nullptr, -1), 0);
    EXPECT_EQ(cda[oci::kFunctionCodeOffset], oci::kFunctionOpen);
    EXPECT_EQ(ReturnCode(cda), oci::kOtherFailure);

    const unsigned char sql[] = "select 1";
    EXPECT_NE(parse(cda, sql, -1, 0, oci::kLanguageVersion7), 0);
    EXPECT_EQ(cda[oci::kFunctionCodeOffset], oci::kFunctionParse);
    EXPECT_NE(fetch(cda), 0);
    EXPECT_EQ(cda[oci::kFunctionCodeOffset], oci::kFunctionFetch);
}

TEST_F(OciLibrary, AServerTextOfNoKnownFormRefusesTheLogon) {
    SharedLibrary library;
    ASSERT_TRUE(library.Open("libociw32.so")) << library.error();
    auto log = library.FindFunction<decltype(&olog)>("olog");
    auto logoff = library.FindFunction<decltype(&ologof)>("ologof");
    auto message = library.FindFunction<decltype(&oerhms)>("oerhms");
    unsigned char lda[oci::kLoginAreaSize] = {};
    unsigned char hda[oci::kHostAreaSize] = {};
    const unsigned char user[] = "scott";
    const unsigned char password[] = "tiger";
    const unsigned char server[] = "host:port/db";
    EXPECT_EQ(log(lda, hda, user, -1, password, -1, server, -1, 0), oci::kConnectionFailed);
    EXPECT_EQ(ReturnCode(lda), oci::kConnectionFailed);
    char text[512] = {};
    message(lda, static_cast<std::int16_t>(oci::kConnectionFailed), reinterpret_cast<unsigned char*>(text),
            sizeof text);
    EXPECT_NE(std::string(text).find("host:port/database"), std::string::npos) << text;
    EXPECT_EQ(std::string(text).find("tiger"), std::string::npos);
    char small[8] = {};
    message(lda, 0, reinterpret_cast<unsigned char*>(small), sizeof small);
    EXPECT_EQ(std::strlen(small), 7u) << "cut to the buffer";
    EXPECT_EQ(logoff(lda), 0);
}

}  // namespace
