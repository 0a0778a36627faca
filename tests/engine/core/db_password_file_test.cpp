// QsnIsCorrectDBPassword over real statistics files in the program directory.

#include <cstring>
#include <fstream>

#include "engine/core/db_password.h"
#include "include/password/password_digest.h"
#include "tests/engine/support/engine_fixture.h"

namespace {

using engine_test::EngineTest;

class DbPasswordFile : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(Load());  // the program directory is the current directory now
    }
    void WriteStats(const std::string& bytes) { root().WriteProgramFile("VTLDBASE.VR", bytes); }
    static std::string Header(const char* text, const char* password) {
        std::string h(52, '\0');
        std::memcpy(h.data(), text, std::strlen(text) + 1);
        const auto d = password::DigestBytes(password::PasswordDigest(password));
        std::memcpy(h.data() + 16, d.data(), 8);
        return h;
    }
};

TEST_F(DbPasswordFile, Cases) {
    struct Case {
        const char* name;
        bool file;
        std::string bytes;
        bool empty_passes;
        bool secret_passes;
    };
    const std::string valid = Header("VTLRDBMF ver-04", "secret") + std::string(52, 'r');
    const Case cases[] = {
        {"missing", false, "", true, false},
        {"empty", true, "", true, false},
        {"short", true, valid.substr(0, 30), true, false},
        {"foreign", true, Header("VTLRDBMF ver-03", "secret"), true, false},
        {"valid", true, valid, false, true},
        {"new", true, Header("VTLRDBMF ver-04", ""), true, false},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(root().ProgramDir() + "/VTLDBASE.VR");
        if (c.file) WriteStats(c.bytes);
        EXPECT_EQ(engine::IsCorrectDBPassword(""), c.empty_passes) << c.name;
        EXPECT_EQ(engine::IsCorrectDBPassword("secret"), c.secret_passes) << c.name;
    }
}

TEST_F(DbPasswordFile, NameIsFoundInAnyCase) {
    root().WriteProgramFile("vtldbase.vr", Header("VTLRDBMF ver-04", "secret"));
    EXPECT_TRUE(engine::IsCorrectDBPassword("secret"));
    EXPECT_FALSE(engine::IsCorrectDBPassword(""));
}

}  // namespace
