// The ratings update against servers on loopback: the TCP exchange byte for byte with a scripted
// server, the HTTP path through a real HTTP server with zip archives made here, the answers that
// retry, stop or refuse, hostile archives and files, the start rules and the stop.

#include "engine/services/rating_update.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>

#include "engine/categories/category_lookup_seam.h"
#include "engine/categories/category_table.h"
#include "engine/core/engine_log.h"
#include "engine/core/engine_settings.h"
#include "engine/core/engine_state.h"
#include "engine/core/temp_directory.h"
#include "engine/core/time_now.h"
#include "engine/ratings/site_ratings.h"
#include "engine/rules/rule_table.h"
#include "engine/services/profile_numbers.h"
#include "platform/net/tcp_socket.h"
#include "platform/runtime/fake_clock.h"
#include "tests/engine/ratings/ratings_test_support.h"
#include "tests/engine/services/services_fixture.h"
#include "tests/platform/unzip/zip_writer.h"
#include "tests/rating/scripted_http_server.h"

namespace engine_test {
namespace {

namespace net = platform::net;
namespace rt = platform::runtime;
namespace stdfs = std::filesystem;
using rating::test_http::ScriptedHttpServer;
using unzip_test::WriteZip;

constexpr uint32_t kNow = 978307200;  // the fake clock's start
constexpr uint32_t kLastUpdate = 0x01020304;
constexpr uint32_t kNextUpdate = kNow + 86400;

void Le32(std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A TCP reply header: the magic, `length`, result, size, next update, server address.
std::string ReplyHeader(uint32_t result, uint32_t size = 0, uint32_t next = kNextUpdate, uint32_t server = 0,
                        uint32_t length = 36, const char* magic = "VTLUpdateRating") {
    std::string header(magic, std::strlen(magic));
    header.resize(16, '\0');
    Le32(header, length);
    Le32(header, result);
    Le32(header, size);
    Le32(header, next);
    Le32(header, server);
    return header;
}

uint32_t Loopback() { return net::LoopbackAddress(); }

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// The ratings server of the TCP exchange: each connection reads the 60-byte request and gets the
// next reply of the script, then the connection is closed (or held silent).
class ScriptedRatingServer {
  public:
    struct Reply {
        std::string bytes;
        bool silent = false;  // after the bytes, say nothing more and keep the connection
    };

    ScriptedRatingServer() {
        EXPECT_EQ(net::TcpSocket::Open(&listener_), 0);
        EXPECT_EQ(listener_.SetReuseAddress(), 0);
        EXPECT_EQ(listener_.Bind(Loopback(), 0), 0);
        EXPECT_EQ(listener_.Listen(8), 0);
        EXPECT_EQ(listener_.LocalPort(&port_), 0);
        thread_ = std::thread([this] { Serve(); });
    }
    ~ScriptedRatingServer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        listener_.Shutdown(net::ShutdownHow::kBoth);
        thread_.join();
    }

    uint16_t port() const { return port_; }
    void Add(Reply reply) {
        std::lock_guard lock(mutex_);
        script_.push_back(std::move(reply));
    }
    std::vector<std::string> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    bool WaitForRequests(size_t count) const {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return requests_.size() >= count; });
    }

  private:
    void Serve() {
        for (;;) {
            net::TcpSocket connection;
            if (listener_.Accept(&connection) != 0) return;
            std::string request(60, '\0');
            size_t have = 0;
            while (have < request.size()) {
                size_t got = 0;
                auto* data = reinterpret_cast<uint8_t*>(request.data()) + have;
                if (connection.Receive({data, request.size() - have}, 5000, &got) != 0 || got == 0) break;
                have += got;
            }
            Reply reply;
            {
                std::lock_guard lock(mutex_);
                requests_.push_back(request.substr(0, have));
                if (!script_.empty()) {
                    reply = std::move(script_.front());
                    script_.pop_front();
                }
            }
            changed_.notify_all();
            connection.Send({reinterpret_cast<const uint8_t*>(reply.bytes.data()), reply.bytes.size()});
            if (reply.silent) {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return stopping_; });
                return;
            }
        }
    }

    net::TcpSocket listener_;
    uint16_t port_ = 0;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::deque<Reply> script_;
    std::vector<std::string> requests_;
    bool stopping_ = false;
    std::thread thread_;
};

class RatingUpdateTest : public ServicesTest {
  protected:
    void SetUp() override {
        ServicesTest::SetUp();
        engine::Settings().ProgramDirectory = machine_root_.ProgramDir();
        engine::SetEngineLogPath(machine_root_.ProgramDir() + "/vtldata.log");
        ASSERT_TRUE(engine::MakeEngineTempDirectory());
        engine::StopEvent().Reset();
        engine::ForgetTimeNow();
        engine::CategoryLookupSeam().ResolveCategory = [](uint32_t n) { return n < 128 ? n : 0; };
        engine::Settings().RatingsLastUpdate = kLastUpdate;
        engine::Settings().RatingsNextUpdate = 0;

        ratings_test::WriteRatingsFile(Rtg(), {{"old.example", 3}}, ratings_test::InstalledKey());
        ratings_test::WriteRatingsFile(NewFile(), {{"old.example", 3}, {"new.example", 9}}, ratings_test::InstalledKey());
        ASSERT_TRUE(engine::Ratings().LoadRatingsFiles(Database()));
    }

    void TearDown() override {
        engine::StopEvent().Set();
        engine::StopRatingUpdate();
        engine::StopEvent().Reset();
        engine::RatingsFileReplace() = engine::CopyBesideAndRename;
        engine::CategoryLookupSeam() = categories_;
        engine::Ratings().Close();
        ServicesTest::TearDown();
    }

    void UseSettings(const std::string& ratings_keys, int version = 7) {
        WriteSettings("[Categories]\nVersion=" + std::to_string(version) + "\n[Ratings]\n" + ratings_keys);
        ASSERT_TRUE(engine::EngineCategoryTable().Load(machine_root_.SettingsFile()));
    }
    void UseTcpServer(uint16_t port) {
        UseSettings("Server=127.0.0.1\nPort=" + std::to_string(port) + "\nDBOption=3\nEnable Updates=1\n");
    }

    std::string Database() const { return machine_root_.ProgramDir() + "/VTLDBASE"; }
    std::string Rtg() const { return Database() + ".RTG"; }
    std::string NewFile() const { return machine_root_.ProgramDir() + "/new-ratings.rtg"; }
    std::string Log() const { return test_support::ReadFile(engine::EngineLogPath()); }
    std::string Setting(const char* key) const {
        return machine_root_.Settings().GetString("Ratings", key, "(none)");
    }

    static uint32_t Category(const char* site) {
        uint32_t category = 0;
        engine::Ratings().LookupNameCategory(&category, site);
        return category;
    }

    // Runs the update thread's work on a thread of its own while the fake clock lets each
    // 100-second wait pass; returns once it ended.
    void RunThreadPassingWaits() {
        std::atomic<bool> ended{false};
        std::thread update([&] {
            engine::RatingUpdateThread();
            ended = true;
        });
        while (!ended) {
            if (clock_->SleeperCount() > 0) clock_->AdvanceMilliseconds(100 * 1000);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        update.join();
    }

    std::shared_ptr<rt::FakeClock> clock_ = std::make_shared<rt::FakeClock>();
    rt::ScopedClock scoped_clock_{clock_};
    const engine::CategoryLookupCalls categories_ = engine::CategoryLookupSeam();
};

TEST_F(RatingUpdateTest, TcpNewFileReplacesTheRatingsAndWritesTheAnswer) {
    ScriptedRatingServer server;
    UseTcpServer(server.port());
    const std::string file = test_support::ReadFile(NewFile());
    // The server moves the engine to 127.0.0.2.
    server.Add({ReplyHeader(1, static_cast<uint32_t>(file.size()), kNextUpdate, 0x0200007F) + file});
    EXPECT_EQ(Category("new.example"), 0u);
    engine::Rules().rule_state_time.store(0);

    RunThreadPassingWaits();

    ASSERT_EQ(server.requests().size(), 1u);
    std::string request("VTLUpdateRating\0", 16);
    Le32(request, 60);
    Le32(request, kLastUpdate);
    Le32(request, 0x703);  // DBOption 3, category list version 7
    request.append(32, '\0');
    EXPECT_EQ(server.requests()[0], request);

    EXPECT_EQ(test_support::ReadFile(Rtg()), file);
    EXPECT_EQ(Category("new.example"), 9u);
    EXPECT_EQ(Category("old.example"), 3u);
    EXPECT_NE(engine::Rules().rule_state_time.load(), 0u);
    EXPECT_EQ(Setting("LastUpdate"), std::to_string(kNow));
    EXPECT_EQ(Setting("NextUpdate"), std::to_string(kNextUpdate));
    EXPECT_EQ(Setting("Server"), "127.0.0.2");
    EXPECT_NE(Log().find("Loaded new ratings file"), std::string::npos) << Log();
    EXPECT_NE(Log().find("Rating update: complete"), std::string::npos);
    EXPECT_FALSE(stdfs::exists(machine_root_.ProgramDir() + "/~rtg.tmp"));
}

TEST_F(RatingUpdateTest, TcpAnswersThatRetryOrEnd) {
    const std::string file = test_support::ReadFile(NewFile());
    const std::string good = ReplyHeader(1, static_cast<uint32_t>(file.size())) + file;
    const struct {
        const char* what;
        std::vector<std::string> replies;
        size_t connections;
        const char* logged;
        bool replaced;
        bool last_update_written;
    } cases[] = {
        {"wrong magic, then no change", {ReplyHeader(2, 0, kNextUpdate, 0, 36, "VTLUpdateRatinX"), ReplyHeader(2)},
         2, "Ratings update failed - Invalid response.", false, false},
        {"closed early", {ReplyHeader(1, 100).substr(0, 10), ReplyHeader(2)}, 2,
         "Ratings update failed - connection closed unexpectedly.", false, false},
        {"file cut short", {ReplyHeader(1, static_cast<uint32_t>(file.size())) + file.substr(0, 50), ReplyHeader(2)}, 2,
         "Ratings update failed - connection closed unexpectedly.", false, false},
        {"no change", {ReplyHeader(2)}, 1, "Rating update: no change", false, false},
        {"refused request", {ReplyHeader(4), ReplyHeader(2)}, 2, "Ratings update failed - Invalid request.", false,
         false},
        {"try again four times", {ReplyHeader(5), ReplyHeader(5), ReplyHeader(5), ReplyHeader(5), good}, 5,
         "Rating update: complete", true, true},
        {"header without a result", {ReplyHeader(1, 0, 0, 0, 20), ReplyHeader(2)}, 2,
         "Ratings update failed - Invalid response.", false, false},
        {"longer header", {ReplyHeader(2, 0, kNextUpdate, 0, 40) + "XXXX"}, 1, "Rating update: no change", false,
         false},
        {"five failures", {"x", "x", "x", "x", "x", ReplyHeader(2)}, 5, "closed unexpectedly", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ratings_test::WriteRatingsFile(Rtg(), {{"old.example", 3}}, ratings_test::InstalledKey());
        ratings_test::WriteRatingsFile(NewFile(), {{"old.example", 3}, {"new.example", 9}}, ratings_test::InstalledKey());
        ASSERT_TRUE(engine::Ratings().LoadRatingsFiles(Database()));
        ScriptedRatingServer server;
        UseTcpServer(server.port());
        for (const std::string& reply : c.replies) server.Add({reply});
        const std::string old_rtg = test_support::ReadFile(Rtg());

        RunThreadPassingWaits();

        EXPECT_EQ(server.requests().size(), c.connections);
        EXPECT_NE(Log().find(c.logged), std::string::npos) << Log();
        EXPECT_EQ(test_support::ReadFile(Rtg()) == file, c.replaced);
        if (!c.replaced) {
            EXPECT_EQ(test_support::ReadFile(Rtg()), old_rtg);
        }
        EXPECT_EQ(Category("new.example"), c.replaced ? 9u : 0u);
        EXPECT_EQ(Setting("LastUpdate") != "(none)", c.last_update_written);
        engine::EmptyEngineLog();
        WriteSettings("");
    }
}

TEST_F(RatingUpdateTest, NoChangeWritesNextUpdateButNotLastUpdate) {
    ScriptedRatingServer server;
    UseTcpServer(server.port());
    server.Add({ReplyHeader(2, 0, kNextUpdate)});
    RunThreadPassingWaits();
    EXPECT_EQ(Setting("NextUpdate"), std::to_string(kNextUpdate));
    EXPECT_EQ(Setting("LastUpdate"), "(none)");
    EXPECT_EQ(Setting("Server"), "127.0.0.1");
}

TEST_F(RatingUpdateTest, StopEndsTheThreadDuringTheWaitAndDuringASilentReply) {
    const std::string old_rtg = test_support::ReadFile(Rtg());
    {
        ScriptedRatingServer server;
        UseTcpServer(server.port());
        server.Add({"x"});  // closed early: an attempt that fails and waits 100 seconds
        std::thread update(engine::RatingUpdateThread);
        clock_->WaitForSleepers(1);
        engine::StopEvent().Set();
        update.join();
        EXPECT_EQ(server.requests().size(), 1u);
        engine::StopEvent().Reset();
    }
    {
        ScriptedRatingServer server;
        UseTcpServer(server.port());
        server.Add({ReplyHeader(1, 5000).substr(0, 30), true});
        std::thread update(engine::RatingUpdateThread);
        ASSERT_TRUE(server.WaitForRequests(1));
        engine::StopEvent().Set();
        update.join();  // within a receive slice, not the silence limit
        engine::StopEvent().Reset();
    }
    EXPECT_EQ(test_support::ReadFile(Rtg()), old_rtg);
    EXPECT_EQ(Category("new.example"), 0u);
}

TEST_F(RatingUpdateTest, BadNewFilesLeaveTheRatingsFileAsItWas) {
    const std::string old_rtg = test_support::ReadFile(Rtg());
    const struct {
        const char* what;
        std::string contents;
    } cases[] = {
        {"not a ratings file", std::string(80, 'x')},
        {"unsupported version", ratings_test::Scrambled(ratings_test::RecordBytes("VTLRINFO ver-09", 1), ratings_test::InstalledKey())},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(NewFile(), c.contents);
        EXPECT_EQ(engine::ReplaceRatingsFile(NewFile()), engine::kUpdateInvalidReply);
        EXPECT_EQ(test_support::ReadFile(Rtg()), old_rtg);
        EXPECT_EQ(Category("old.example"), 3u);
    }
    EXPECT_EQ(engine::ReplaceRatingsFile(machine_root_.ProgramDir() + "/missing.rtg"), engine::kUpdateWriteFailed);
    EXPECT_EQ(test_support::ReadFile(Rtg()), old_rtg);
}

TEST_F(RatingUpdateTest, AFailedCopyKeepsAndReloadsThePreviousFile) {
    const std::string old_rtg = test_support::ReadFile(Rtg());
    engine::RatingsFileReplace() = [](const std::string&, const std::string&) {
        return platform::fs::Error::kAccessDenied;
    };
    EXPECT_EQ(engine::ReplaceRatingsFile(NewFile()), engine::kUpdateWriteFailed);
    EXPECT_EQ(test_support::ReadFile(Rtg()), old_rtg);
    EXPECT_EQ(Category("old.example"), 3u);
    EXPECT_EQ(Category("new.example"), 0u);
    EXPECT_NE(Log().find("rtgupdate line"), std::string::npos) << Log();
}

class RatingUpdateHttpTest : public RatingUpdateTest {
  protected:
    void UseHttpServer() { UseSettings("UseHTTP=1\nServer=127.0.0.1:" + std::to_string(http_.port()) + "\n"); }

    // An answer with the headers and, for status 200, the archive as its body.
    static std::string Answer(const std::string& headers, const std::string& body = "") {
        return "HTTP/1.0 200 OK\r\nContent-Type: application/zip\r\n" + headers + "\r\n" + body;
    }
    std::string Zip(const std::vector<unzip_test::ZipEntry>& entries) {
        const std::string path = machine_root_.Root() + "/made.zip";
        EXPECT_TRUE(WriteZip(path, entries));
        return test_support::ReadFile(path);
    }
    // What the update left in the engine's temporary directory.
    std::vector<std::string> TempLeftovers() const {
        std::vector<std::string> found;
        for (const auto& entry : stdfs::directory_iterator(engine::EngineTempDirectory()))
            found.push_back(entry.path().filename().string());
        return found;
    }

    ScriptedHttpServer http_;
};

TEST_F(RatingUpdateHttpTest, ArchiveWithTheFileInAnotherCaseReplacesIt) {
    UseHttpServer();
    const std::string file = test_support::ReadFile(NewFile());
    http_.Add(rating::test_http::Reply(
        Answer("Result: 1\r\nNextUpdate: " + std::to_string(kNextUpdate) + "\r\n", Zip({{"VtlDbase.RTG", file}}))));
    RunThreadPassingWaits();

    ASSERT_EQ(http_.requests().size(), 1u);
    const std::string first_line = http_.requests()[0].substr(0, http_.requests()[0].find("\r\n"));
    EXPECT_EQ(first_line, "GET /cgi-bin/rtghttp.dll?Submit=Update&LastUpdate=" + std::to_string(kLastUpdate) +
                              "&Option=" + std::to_string(7 << 8) + " HTTP/1.0");
    EXPECT_EQ(test_support::ReadFile(Rtg()), file);
    EXPECT_EQ(Category("new.example"), 9u);
    EXPECT_EQ(Setting("NextUpdate"), std::to_string(kNextUpdate));
    EXPECT_NE(Log().find("Download ratings file done"), std::string::npos);
    EXPECT_NE(Log().find("Loading new ratings file"), std::string::npos);
    EXPECT_TRUE(TempLeftovers().empty());
}

TEST_F(RatingUpdateHttpTest, ServerNamesFromTheAnswer) {
    UseHttpServer();
    const std::string port = std::to_string(http_.port());
    // A good name changes Server even with Result 2; the next attempt then asks the new one.
    http_.Add(rating::test_http::Reply(Answer("Result: 2\r\nRtgServer: localhost:" + port + "\r\n")));
    RunThreadPassingWaits();
    EXPECT_EQ(Setting("Server"), "localhost:" + port);

    http_.Add(rating::test_http::Reply(Answer("Result: 2\r\nRtgServer: evil/x\r\n")));
    UseHttpServer();
    RunThreadPassingWaits();
    EXPECT_EQ(Setting("Server"), "127.0.0.1:" + port);
    EXPECT_NE(Log().find("server name refused"), std::string::npos);
}

TEST_F(RatingUpdateHttpTest, ArchivesThatFail) {
    const std::string file = test_support::ReadFile(NewFile());
    const std::string old_rtg = test_support::ReadFile(Rtg());
    const struct {
        const char* what;
        std::vector<unzip_test::ZipEntry> entries;
        const char* logged;
    } cases[] = {
        {"without the file", {{"other.txt", "x"}}, "rtgupdate line"},
        {"parent entry", {{"../x", "escaped"}, {"vtldbase.rtg", file}}, "Unzipping ratings file failed"},
        {"absolute entry", {{machine_root_.Root() + "/abs", "escaped"}}, "Unzipping ratings file failed"},
        {"link entry", {{"vtldbase.rtg", Rtg(), S_IFLNK}}, "Unzipping ratings file failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UseHttpServer();
        http_.Add(rating::test_http::Reply(Answer("Result: 1\r\n", Zip(c.entries))));
        const engine::RatingUpdateStatus status = engine::RunRatingUpdate();
        EXPECT_EQ(status.result, c.entries.size() == 1 && c.entries[0].name == "other.txt"
                                     ? engine::kUpdateWriteFailed
                                     : engine::kUpdateUnzipFailed);
        EXPECT_NE(Log().find(c.logged), std::string::npos) << Log();
        EXPECT_EQ(test_support::ReadFile(Rtg()), old_rtg);
        EXPECT_EQ(Category("old.example"), 3u);
        EXPECT_EQ(Category("new.example"), 0u);
        EXPECT_FALSE(stdfs::exists(machine_root_.Root() + "/abs"));
        EXPECT_FALSE(stdfs::exists(engine::EngineTempDirectory() + "/../x"));
        EXPECT_TRUE(TempLeftovers().empty());
        engine::EmptyEngineLog();
    }
}

TEST_F(RatingUpdateHttpTest, NoServerAndFailedDownloads) {
    UseSettings("UseHTTP=1\n");
    EXPECT_EQ(engine::RunRatingUpdate().result, engine::kUpdateNetworkFailed);
    EXPECT_NE(Log().find("No server specified for ratings update."), std::string::npos);

    UseSettings("UseHTTP=0\n");
    EXPECT_EQ(engine::RunRatingUpdate().result, engine::kUpdateNetworkFailed);

    // Nobody listens on the port of a closed listener.
    uint16_t dead_port = 0;
    {
        net::TcpSocket socket;
        ASSERT_EQ(net::TcpSocket::Open(&socket), 0);
        ASSERT_EQ(socket.Bind(Loopback(), 0), 0);
        ASSERT_EQ(socket.LocalPort(&dead_port), 0);
    }
    UseSettings("UseHTTP=1\nServer=127.0.0.1:" + std::to_string(dead_port) + "\n");
    EXPECT_EQ(engine::RunRatingUpdate().result, engine::kUpdateNetworkFailed);
    UseSettings("Server=127.0.0.1\nPort=" + std::to_string(dead_port) + "\n");
    EXPECT_EQ(engine::RunRatingUpdate().result, engine::kUpdateNetworkFailed);
}

TEST_F(RatingUpdateHttpTest, StopCutsADownloadThatASilentServerHolds) {
    UseHttpServer();
    rating::test_http::ScriptedReply silent;
    silent.chunks = {"HTTP/1.0 200 OK\r\nResult: 1\r\n"};
    silent.end = rating::test_http::ScriptedReply::End::kStaySilent;
    http_.Add(silent);
    std::thread update(engine::RatingUpdateThread);
    ASSERT_TRUE(http_.WaitForRequests(1));
    engine::StopEvent().Set();
    update.join();
    engine::StopEvent().Reset();
    EXPECT_EQ(Category("new.example"), 0u);
}

TEST_F(RatingUpdateTest, StartRules) {
    ScriptedRatingServer server;
    const std::string keys = "Server=127.0.0.1\nPort=" + std::to_string(server.port()) + "\n";
    const struct {
        const char* what;
        std::string settings;
        uint32_t next_update;
        bool starts;
    } cases[] = {
        {"disabled", keys, 0, false},
        {"next update ahead", keys + "Enable Updates=1\n", kNow + 10, false},
        {"never", keys + "Enable Updates=1\n", 0xFFFFFFFFu, false},
        {"due", keys + "Enable Updates=1\n", kNow - 10, true},
    };
    size_t expected = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UseSettings(c.settings);
        engine::Settings().RatingsNextUpdate = c.next_update;
        // A reply only for the start that asks: the server answers in order.
        if (c.starts) server.Add({ReplyHeader(2)});
        engine::StartRatingUpdate();
        if (c.starts) ++expected;
        engine::StopRatingUpdate();  // waits for the thread when one was started
        EXPECT_EQ(server.requests().size(), expected);
    }

    // While one runs (held by a silent server), another start starts nothing.
    server.Add({ReplyHeader(1, 100).substr(0, 24), true});
    engine::Settings().RatingsNextUpdate = kNow - 10;
    engine::StartRatingUpdate();
    ASSERT_TRUE(server.WaitForRequests(expected + 1));
    EXPECT_TRUE(engine::RatingUpdateRunning());
    engine::StartRatingUpdate();
    engine::StopEvent().Set();
    engine::StopRatingUpdate();  // the engine's stop waits for it
    EXPECT_FALSE(engine::RatingUpdateRunning());
    EXPECT_EQ(server.requests().size(), expected + 1);
}

TEST(RatingUpdateFormats, ReplyHeaderReader) {
    using Step = engine::RatingReplyHeader::Step;
    const struct {
        const char* what;
        std::string bytes;
        Step end;
        std::array<uint32_t, 4> fields;  // result, size, next update, server
    } cases[] = {
        {"whole", ReplyHeader(1, 7, 8, 9), Step::kDone, {1, 7, 8, 9}},
        {"24 bytes: the result only", ReplyHeader(2, 7, 8, 9, 24).substr(0, 24), Step::kDone, {2, 0, 0, 0}},
        {"32 bytes", ReplyHeader(2, 7, 8, 9, 32).substr(0, 32), Step::kDone, {2, 7, 8, 0}},
        {"no result", ReplyHeader(2, 0, 0, 0, 23), Step::kInvalid, {}},
        {"bad magic", ReplyHeader(2, 0, 0, 0, 36, "VTLUpdateRatingX"), Step::kInvalid, {}},
        {"long header", ReplyHeader(5, 7, 8, 9, 44) + "12345678", Step::kDone, {5, 7, 8, 9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine::RatingReplyHeader header;
        Step step = Step::kMore;
        size_t at = 0;
        // One byte at a time, as a slow server sends it.
        while (step == Step::kMore && at < c.bytes.size()) {
            ASSERT_GE(header.Wanted(), 1u);
            step = header.Add({reinterpret_cast<const uint8_t*>(c.bytes.data()) + at, 1});
            ++at;
        }
        EXPECT_EQ(step, c.end);
        if (step == Step::kDone) {
            EXPECT_EQ(at, c.bytes.size());
            EXPECT_EQ(header.Wanted(), 0u);
            const engine::RatingUpdateStatus& status = header.Status();
            EXPECT_EQ((std::array<uint32_t, 4>{status.result, status.file_size, status.next_update,
                                               status.server_address}),
                      c.fields);
        }
    }
}

TEST(RatingUpdateFormats, ServerNames) {
    const struct {
        const char* text;
        bool ok;
    } cases[] = {
        {"ratings.example.com", true}, {"10.1.2.3", true}, {"host-1:8080", true}, {"a:65535", true},
        {"", false}, {"evil/x", false}, {"a b", false}, {"a:0", false}, {"a:65536", false}, {"a:", false},
        {":80", false}, {"a:80x", false}, {"a\r\nb", false}, {"user@host", false}, {"a?b", false},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::IsRatingServerName(c.text), c.ok) << c.text;
}

}  // namespace
}  // namespace engine_test
