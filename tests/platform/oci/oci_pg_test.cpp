// The oci layer against the run's PostgreSQL server: logons, parses, binds, defines, executes and
// fetches through the 13 calls, checked from the server's side with psql.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "platform/oci/oci.h"
#include "tests/support/scoped_env.h"
#include "tests/support/pg/pg_server.h"

namespace {

namespace oci = platform::oci;

std::uint16_t ReturnCode(const unsigned char* area) {
    std::uint16_t v;
    std::memcpy(&v, area + oci::kReturnCodeOffset, 2);
    return v;
}

int FunctionCode(const unsigned char* area) { return area[oci::kFunctionCodeOffset]; }

const unsigned char* Text(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.c_str()); }

class OciServer : public ::testing::Test {
protected:
    static constexpr const char* kPassword = "s3cret-'pass\"word";

    void SetUp() override {
        VTL_REQUIRE_PG(server);
        db_.emplace(server);
        user_ = db_->CreateRole("app", kPassword);
    }

    void TearDown() override {
        if (logged_on_) ologof(lda_);
        db_.reset();
    }

    // "socket folder/database": the host and database form of the server text.
    std::string ServerText() const { return db_->Server().socket_dir + "/" + db_->Name(); }

    int Logon(const std::string& password) {
        std::memset(lda_, 0, sizeof lda_);
        std::memset(hda_, 0, sizeof hda_);
        const int rc = olog(lda_, hda_, Text(user_), -1, Text(password), -1, Text(ServerText()), -1, 0);
        logged_on_ = rc == 0;
        return rc;
    }

    void LogonWithAutoCommit() {
        ASSERT_EQ(Logon(kPassword), 0) << Message();
        ASSERT_EQ(ocon(lda_), 0) << Message();
    }

    // The server's text for the return code of `area` (the login area when none is given), as a
    // caller asks for it after a failure.
    std::string Message(const unsigned char* area = nullptr) {
        std::uint16_t code = ReturnCode(area != nullptr ? area : lda_);
        if (code == 0) code = oci::kOtherFailure;  // for the messages of failed assertions
        char text[512] = {};
        oerhms(lda_, static_cast<std::int16_t>(code), reinterpret_cast<unsigned char*>(text), sizeof text);
        return text;
    }

    int Parse(unsigned char* cda, const std::string& sql, bool deferred = false) {
        return oparse(cda, Text(sql), -1, deferred ? 1 : 0, oci::kLanguageVersion7);
    }

    // Opens a cursor, parses and runs a statement without binds.
    void Run(const std::string& sql) {
        unsigned char cda[oci::kCursorAreaSize] = {};
        ASSERT_EQ(oopen(cda, lda_, nullptr, -1, -1, nullptr, -1), 0);
        ASSERT_EQ(Parse(cda, sql), 0) << sql << ": " << Message();
        if (!sql.starts_with("create") && !sql.starts_with("drop")) {
            ASSERT_EQ(oexec(cda), 0) << Message();
        }
        ASSERT_EQ(oclose(cda), 0);
    }

    std::string Psql(const std::string& sql) {
        const auto out = db_->Psql(sql);
        EXPECT_TRUE(out.has_value()) << "psql failed on " << sql;
        return out.value_or("");
    }

    std::optional<test_support::PgScratchDatabase> db_;
    std::string user_;
    unsigned char lda_[oci::kLoginAreaSize] = {};
    unsigned char hda_[oci::kHostAreaSize] = {};
    bool logged_on_ = false;
};

TEST_F(OciServer, LogonWithTheRightPasswordAndRefusalWithTheServersMessage) {
    EXPECT_EQ(Logon("wrong password"), oci::kConnectionFailed);
    EXPECT_EQ(ReturnCode(lda_), oci::kConnectionFailed);
    const std::string refused = Message();
    EXPECT_NE(refused.find("password authentication failed"), std::string::npos) << refused;
    EXPECT_EQ(refused.find("wrong password"), std::string::npos);
    ologof(lda_);

    ASSERT_EQ(Logon(kPassword), 0) << Message();
    EXPECT_EQ(ReturnCode(lda_), 0);
    EXPECT_EQ(ocon(lda_), 0);
    unsigned char cda[oci::kCursorAreaSize] = {};
    ASSERT_EQ(oopen(cda, lda_, nullptr, -1, -1, nullptr, -1), 0);
    ASSERT_EQ(Parse(cda, "select current_user"), 0) << Message();
    char who[64] = {};
    ASSERT_EQ(odefin(cda, 1, reinterpret_cast<unsigned char*>(who), sizeof who, oci::kTypeString, -1,
                     nullptr, nullptr, -1, -1, nullptr, nullptr), 0);
    ASSERT_EQ(oexec(cda), 0) << Message();
    ASSERT_EQ(ofetch(cda), 0) << Message();
    EXPECT_EQ(std::string(who), user_);
    EXPECT_EQ(oclose(cda), 0);
}

// Whatever the layer gives back or prints, after a refused logon, a good one and a failing
// statement, holds neither password: not the areas, not a message, not its standard output or
// error.
TEST_F(OciServer, ThePasswordAppearsInNoOutputOfTheLayer) {
    const std::string wrong = "wr0ng-Pa55-7f3a";
    const auto holds_a_password = [&](const std::string& text) {
        return text.find(kPassword) != std::string::npos || text.find(wrong) != std::string::npos;
    };
    const auto area_text = [](const unsigned char* area, std::size_t size) {
        return std::string(reinterpret_cast<const char*>(area), size);
    };
    std::string messages;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(Logon(wrong), oci::kConnectionFailed);
    messages += Message();
    EXPECT_FALSE(holds_a_password(area_text(lda_, sizeof lda_) + area_text(hda_, sizeof hda_)));
    ologof(lda_);
    ASSERT_EQ(Logon(kPassword), 0) << Message();
    EXPECT_FALSE(holds_a_password(area_text(lda_, sizeof lda_) + area_text(hda_, sizeof hda_)));
    unsigned char cda[oci::kCursorAreaSize] = {};
    ASSERT_EQ(oopen(cda, lda_, nullptr, -1, -1, nullptr, -1), 0);
    EXPECT_NE(Parse(cda, "select from where"), 0);
    messages += Message(cda);
    for (int code = 9001; code <= 9006; ++code) {
        char text[512] = {};
        oerhms(lda_, static_cast<std::int16_t>(code), reinterpret_cast<unsigned char*>(text), sizeof text);
        messages += text;
    }
    EXPECT_FALSE(holds_a_password(area_text(cda, sizeof cda)));
    EXPECT_EQ(oclose(cda), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(holds_a_password(messages)) << messages;
    EXPECT_FALSE(holds_a_password(out)) << out;
    EXPECT_FALSE(holds_a_password(err)) << err;
}

TEST_F(OciServer, AnEmptyServerConnectsThroughTheEnvironment) {
    test_support::ScopedEnv host("PGHOST", db_->Server().socket_dir);
    test_support::ScopedEnv database("PGDATABASE", db_->Name());
    std::memset(lda_, 0, sizeof lda_);
    ASSERT_EQ(olog(lda_, hda_, Text(user_), -1, Text(kPassword), -1, Text(""), -1, 0), 0) << Message();
    logged_on_ = true;
    ASSERT_EQ(ocon(lda_), 0) << Message();
    Run("create table Seen (ID numeric)");
    EXPECT_EQ(Psql("select count(*) from information_schema.tables where table_name = 'seen'"), "1\n");
}

TEST_F(OciServer, DefinitionsTakeEffectAtTheParseAndQueriesAtTheExecute) {
    LogonWithAutoCommit();
    unsigned char cda[oci::kCursorAreaSize] = {};
    ASSERT_EQ(oopen(cda, lda_, nullptr, -1, -1, nullptr, -1), 0);
    EXPECT_EQ(FunctionCode(cda), oci::kFunctionOpen);

    ASSERT_EQ(Parse(cda, "CREATE TABLE RemoteID (ID numeric primary key, Name varchar(40))"), 0) << Message();
    EXPECT_EQ(FunctionCode(cda), oci::kFunctionParse);
    EXPECT_EQ(Psql("select to_regclass('remoteid') is not null"), "t\n") << "exists before any execute";
    ASSERT_EQ(Parse(cda, "insert into RemoteID values (1, 'one'), (2, 'two')"), 0) << Message();
    ASSERT_EQ(oexec(cda), 0) << Message();
    EXPECT_EQ(FunctionCode(cda), oci::kFunctionExecute);

    // A deferred query with a bound :1 runs at the execute.
    std::uint32_t id = 2;
    char name[40] = {};
    ASSERT_EQ(Parse(cda, "select Name from RemoteID where ID = :1", true), 0);
    ASSERT_EQ(obndrn(cda, 1, reinterpret_cast<unsigned char*>(&id), 4, oci::kTypeUnsigned, -1, nullptr,
                     nullptr, -1, -1), 0) << Message();
    EXPECT_EQ(FunctionCode(cda), oci::kFunctionBindNumber);
    ASSERT_EQ(odefin(cda, 1, reinterpret_cast<unsigned char*>(name), sizeof name, oci::kTypeString, -1,
                     nullptr, nullptr, -1, -1, nullptr, nullptr), 0);
    EXPECT_EQ(FunctionCode(cda), oci::kFunctionDefine);
    ASSERT_EQ(oexec(cda), 0) << Message();
    ASSERT_EQ(ofetch(cda), 0) << Message();
    EXPECT_EQ(FunctionCode(cda), oci::kFunctionFetch);
    EXPECT_STREQ(name, "two");
    EXPECT_EQ(ofetch(cda), oci::kNoMoreData);
    EXPECT_EQ(ReturnCode(cda), oci::kNoMoreData);
    EXPECT_EQ(Message(cda), "no data found");

    // The bound value is read at each execute.
    id = 1;
    ASSERT_EQ(oexec(cda), 0) << Message();
    ASSERT_EQ(ofetch(cda), 0) << Message();
    EXPECT_STREQ(name, "one");

    // A syntax error: at the parse when not deferred, at the execute when deferred.
    EXPECT_EQ(Parse(cda, "selec Name from RemoteID"), oci::kSyntaxError);
    EXPECT_EQ(FunctionCode(cda), oci::kFunctionParse);
    EXPECT_EQ(ReturnCode(cda), oci::kSyntaxError);
    EXPECT_NE(Message(cda).find("syntax error"), std::string::npos) << Message(cda);
    EXPECT_EQ(Parse(cda, "selec Name from RemoteID", true), 0);
    EXPECT_EQ(oexec(cda), oci::kSyntaxError);
    EXPECT_EQ(FunctionCode(cda), oci::kFunctionExecute);

    // The other classes of failure.
    EXPECT_EQ(Parse(cda, "select * from NoSuchTable"), oci::kUndefinedObject);
    EXPECT_EQ(Parse(cda, "insert into RemoteID values (1, 'again')"), 0);
    EXPECT_EQ(oexec(cda), oci::kConstraintViolated);
    // One statement per parse: a second one behind a definition is refused, and nothing runs.
    EXPECT_NE(Parse(cda, "drop table RemoteID; create table Other (ID numeric)"), 0);
    EXPECT_EQ(Psql("select to_regclass('remoteid') is not null, to_regclass('other') is null"), "t|t\n");
    EXPECT_EQ(oclose(cda), 0);
    EXPECT_EQ(FunctionCode(cda), oci::kFunctionClose);
    EXPECT_NE(oexec(cda), 0) << "a closed cursor is refused";
}

// The rows processed: what an insert, update or delete touched, nothing for a query at its
// execute, and one more with each row fetched.
TEST_F(OciServer, RowsProcessedCountsTheRowsAStatementTouchedOrFetched) {
    LogonWithAutoCommit();
    Run("create table Counted (ID numeric)");
    unsigned char cda[oci::kCursorAreaSize] = {};
    ASSERT_EQ(oopen(cda, lda_, nullptr, -1, -1, nullptr, -1), 0);
    const auto rows = [&cda] {
        std::uint32_t v;
        std::memcpy(&v, cda + oci::kRowsProcessedOffset, 4);
        return v;
    };
    struct Step {
        const char* sql;
        std::uint32_t rows;
    } steps[] = {
        {"insert into Counted values (1), (2), (3)", 3},
        {"update Counted set ID = ID + 10 where ID > 1", 2},
        {"update Counted set ID = 0 where ID = 99", 0},
        {"delete from Counted where ID = 12", 1},
        {"select ID from Counted", 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.sql);
        ASSERT_EQ(Parse(cda, step.sql), 0) << Message();
        ASSERT_EQ(oexec(cda), 0) << Message();
        EXPECT_EQ(rows(), step.rows);
    }
    std::uint32_t id = 0;
    ASSERT_EQ(odefin(cda, 1, reinterpret_cast<unsigned char*>(&id), 4, oci::kTypeUnsigned, -1, nullptr,
                     nullptr, -1, -1, nullptr, nullptr), 0);
    ASSERT_EQ(oexec(cda), 0) << Message();
    ASSERT_EQ(ofetch(cda), 0) << Message();
    EXPECT_EQ(rows(), 1u);
    ASSERT_EQ(ofetch(cda), 0) << Message();
    EXPECT_EQ(rows(), 2u);
    EXPECT_EQ(ofetch(cda), oci::kNoMoreData);
    EXPECT_EQ(rows(), 2u);
    // A failed statement touched nothing.
    ASSERT_EQ(Parse(cda, "insert into Counted values ('x')", true), 0);
    EXPECT_NE(oexec(cda), 0);
    EXPECT_EQ(rows(), 0u);
    EXPECT_EQ(oclose(cda), 0);
}

TEST_F(OciServer, BindAndDefineRoundTrips) {
    LogonWithAutoCommit();
    Run("create table Kinds (U numeric, S numeric, T varchar(255), N numeric)");
    std::string text = "it's ";
    for (int b = 0x80; b <= 0xFF; ++b) text.push_back(static_cast<char>(b));
    text.resize(255, 'x');

    unsigned char cda[oci::kCursorAreaSize] = {};
    ASSERT_EQ(oopen(cda, lda_, nullptr, -1, -1, nullptr, -1), 0);
    std::uint32_t u = 0xC800000A;
    std::int32_t s = -5;
    char t[256] = {};
    std::memcpy(t, text.c_str(), text.size() + 1);
    std::int32_t n = 7;
    std::int16_t null_indicator = -1;
    std::uint16_t lengths[4] = {4, 4, 255, 4};
    std::uint16_t codes[4] = {99, 99, 99, 99};
    ASSERT_EQ(Parse(cda, "insert into Kinds values (:1, :2, :3, :4)"), 0) << Message();
    const auto bind = [&](const char* name, void* value, int length, int type, std::int16_t* indicator, int k) {
        return obndra(cda, Text(name), -1, static_cast<unsigned char*>(value), length, type, -1, indicator,
                      &lengths[k], &codes[k], 0, nullptr, nullptr, -1, -1);
    };
    ASSERT_EQ(bind(":1", &u, 4, oci::kTypeUnsigned, nullptr, 0), 0) << Message();
    EXPECT_EQ(FunctionCode(cda), oci::kFunctionBindName);
    ASSERT_EQ(bind(":2", &s, 4, oci::kTypeInteger, nullptr, 1), 0) << Message();
    ASSERT_EQ(bind(":3", t, sizeof t, oci::kTypeString, nullptr, 2), 0) << Message();
    ASSERT_EQ(bind(":4", &n, 4, oci::kTypeInteger, &null_indicator, 3), 0) << Message();
    EXPECT_NE(bind(":5", &n, 4, oci::kTypeInteger, nullptr, 3), 0) << "no such placeholder";
    ASSERT_EQ(oexec(cda), 0) << Message();
    EXPECT_EQ(codes[0], 0);

    // The server holds the numbers as numbers and the text as valid UTF-8.
    EXPECT_EQ(Psql("select U, S, N is null, length(T), position('''' in T), substr(T, 6, 1) from Kinds"),
              "3355443210|-5|t|255|3|\xE2\x82\xAC\n");

    std::uint32_t u_back = 0;
    std::int32_t s_back = 0;
    char t_back[256] = {};
    std::int32_t n_back = 99;
    ASSERT_EQ(Parse(cda, "select U, S, T, N from Kinds"), 0) << Message();
    ASSERT_EQ(odefin(cda, 1, reinterpret_cast<unsigned char*>(&u_back), 4, oci::kTypeUnsigned, -1, nullptr,
                     nullptr, -1, -1, nullptr, nullptr), 0);
    ASSERT_EQ(odefin(cda, 2, reinterpret_cast<unsigned char*>(&s_back), 4, oci::kTypeInteger, -1, nullptr,
                     nullptr, -1, -1, nullptr, nullptr), 0);
    ASSERT_EQ(odefin(cda, 3, reinterpret_cast<unsigned char*>(t_back), sizeof t_back, oci::kTypeString, -1,
                     nullptr, nullptr, -1, -1, nullptr, nullptr), 0);
    ASSERT_EQ(odefin(cda, 4, reinterpret_cast<unsigned char*>(&n_back), 4, oci::kTypeInteger, -1, nullptr,
                     nullptr, -1, -1, nullptr, nullptr), 0);
    ASSERT_EQ(oexec(cda), 0) << Message();
    EXPECT_EQ(ofetch(cda), oci::kNullFetched) << "column 4 is NULL";
    EXPECT_EQ(u_back, 0xC800000Au);
    EXPECT_EQ(s_back, -5);
    EXPECT_EQ(std::string(t_back), text);
    EXPECT_EQ(n_back, 0);
    EXPECT_EQ(ofetch(cda), oci::kNoMoreData);

    // A text longer than its buffer is cut to it; a number that does not fit its type fails.
    char short_text[8] = {};
    std::uint32_t negative_as_unsigned = 0;
    ASSERT_EQ(Parse(cda, "select T, S from Kinds"), 0) << Message();
    ASSERT_EQ(odefin(cda, 1, reinterpret_cast<unsigned char*>(short_text), sizeof short_text, oci::kTypeString,
                     -1, nullptr, nullptr, -1, -1, nullptr, nullptr), 0);
    ASSERT_EQ(odefin(cda, 2, reinterpret_cast<unsigned char*>(&negative_as_unsigned), 4, oci::kTypeUnsigned,
                     -1, nullptr, nullptr, -1, -1, nullptr, nullptr), 0);
    ASSERT_EQ(oexec(cda), 0) << Message();
    EXPECT_EQ(ofetch(cda), oci::kOutOfRange);
    EXPECT_STREQ(short_text, "it's \x80\x81");
    EXPECT_EQ(oclose(cda), 0);
}

TEST_F(OciServer, WithoutAutoCommitChangesWaitAndWithItTheyShowAtOnce) {
    ASSERT_EQ(db_->Exec("create table Rows (ID numeric not null); grant all on Rows to \"" + user_ + "\""), "");
    ASSERT_EQ(Logon(kPassword), 0) << Message();
    unsigned char cda[oci::kCursorAreaSize] = {};
    ASSERT_EQ(oopen(cda, lda_, nullptr, -1, -1, nullptr, -1), 0);
    ASSERT_EQ(Parse(cda, "insert into Rows values (1)"), 0) << Message();
    ASSERT_EQ(oexec(cda), 0) << Message();
    EXPECT_EQ(Psql("select count(*) from Rows"), "0\n") << "not committed without auto-commit";
    // A failing statement undoes only itself.
    EXPECT_EQ(Parse(cda, "insert into Rows values (null)"), 0) << Message();
    EXPECT_EQ(oexec(cda), oci::kConstraintViolated);

    ASSERT_EQ(ocon(lda_), 0) << Message();
    EXPECT_EQ(Psql("select count(*) from Rows"), "1\n");
    ASSERT_EQ(Parse(cda, "insert into Rows values (2)"), 0) << Message();
    ASSERT_EQ(oexec(cda), 0) << Message();
    EXPECT_EQ(Psql("select count(*) from Rows"), "2\n") << "seen at once with auto-commit";
    EXPECT_EQ(oclose(cda), 0);
}

TEST_F(OciServer, LogOffCommitsWhatWasNotCommitted) {
    ASSERT_EQ(Logon(kPassword), 0) << Message();
    Run("create table Kept (ID numeric)");
    Run("insert into Kept values (5)");
    EXPECT_EQ(Psql("select count(*) from information_schema.tables where table_name = 'kept'"), "0\n")
        << "the new table is not committed yet either";
    EXPECT_EQ(ologof(lda_), 0);
    logged_on_ = false;
    EXPECT_EQ(Psql("select ID from Kept"), "5\n");
}

TEST_F(OciServer, FiveCursorsKeepTheirOwnStatements) {
    LogonWithAutoCommit();
    Run("create table Items (ID numeric, Name varchar(40))");
    constexpr int kCursors = 5;
    unsigned char cdas[kCursors][oci::kCursorAreaSize] = {};
    for (auto& cda : cdas) ASSERT_EQ(oopen(cda, lda_, nullptr, -1, -1, nullptr, -1), 0);

    std::uint32_t insert_id = 0;
    char insert_name[40] = {};
    ASSERT_EQ(Parse(cdas[0], "insert into Items values (:1, :2)"), 0) << Message();
    ASSERT_EQ(obndrn(cdas[0], 1, reinterpret_cast<unsigned char*>(&insert_id), 4, oci::kTypeUnsigned, -1,
                     nullptr, nullptr, -1, -1), 0);
    ASSERT_EQ(obndrn(cdas[0], 2, reinterpret_cast<unsigned char*>(insert_name), sizeof insert_name,
                     oci::kTypeString, -1, nullptr, nullptr, -1, -1), 0);

    std::uint32_t count = 0;
    ASSERT_EQ(Parse(cdas[1], "select count(*) from Items"), 0) << Message();
    ASSERT_EQ(odefin(cdas[1], 1, reinterpret_cast<unsigned char*>(&count), 4, oci::kTypeUnsigned, -1, nullptr,
                     nullptr, -1, -1, nullptr, nullptr), 0);

    std::uint32_t wanted = 0;
    char found[40] = {};
    ASSERT_EQ(Parse(cdas[2], "select Name from Items where ID = :1"), 0) << Message();
    ASSERT_EQ(obndrn(cdas[2], 1, reinterpret_cast<unsigned char*>(&wanted), 4, oci::kTypeUnsigned, -1, nullptr,
                     nullptr, -1, -1), 0);
    ASSERT_EQ(odefin(cdas[2], 1, reinterpret_cast<unsigned char*>(found), sizeof found, oci::kTypeString, -1,
                     nullptr, nullptr, -1, -1, nullptr, nullptr), 0);

    std::uint32_t walked = 0;
    ASSERT_EQ(Parse(cdas[3], "select ID from Items order by ID"), 0) << Message();
    ASSERT_EQ(odefin(cdas[3], 1, reinterpret_cast<unsigned char*>(&walked), 4, oci::kTypeUnsigned, -1, nullptr,
                     nullptr, -1, -1, nullptr, nullptr), 0);

    std::uint32_t update_id = 0;
    ASSERT_EQ(Parse(cdas[4], "update Items set Name = Name || '!' where ID = :1"), 0) << Message();
    ASSERT_EQ(obndrn(cdas[4], 1, reinterpret_cast<unsigned char*>(&update_id), 4, oci::kTypeUnsigned, -1,
                     nullptr, nullptr, -1, -1), 0);

    for (std::uint32_t i = 1; i <= 3; ++i) {
        insert_id = i;
        std::snprintf(insert_name, sizeof insert_name, "item %u", i);
        ASSERT_EQ(oexec(cdas[0]), 0) << Message();
    }
    ASSERT_EQ(oexec(cdas[3]), 0) << Message();  // the walk starts, and is fetched in between
    ASSERT_EQ(ofetch(cdas[3]), 0);
    EXPECT_EQ(walked, 1u);
    update_id = 2;
    ASSERT_EQ(oexec(cdas[4]), 0) << Message();
    ASSERT_EQ(oexec(cdas[1]), 0) << Message();
    ASSERT_EQ(ofetch(cdas[1]), 0);
    EXPECT_EQ(count, 3u);
    ASSERT_EQ(ofetch(cdas[3]), 0);
    EXPECT_EQ(walked, 2u);
    wanted = 2;
    ASSERT_EQ(oexec(cdas[2]), 0) << Message();
    ASSERT_EQ(ofetch(cdas[2]), 0);
    EXPECT_STREQ(found, "item 2!");
    ASSERT_EQ(ofetch(cdas[3]), 0);
    EXPECT_EQ(walked, 3u);
    EXPECT_EQ(ofetch(cdas[3]), oci::kNoMoreData);
    for (auto& cda : cdas) EXPECT_EQ(oclose(cda), 0);
}

}  // namespace
