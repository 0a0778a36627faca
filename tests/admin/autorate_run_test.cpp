// AutoRate's run against a scripted console server on loopback, under the headless host (socket
// events from its loop) and the fake clock, with a stand-in rating engine: the request the server
// receives, the site list the reply gives, the error replies, the retried connection, and the
// rewrite of VTLDBASE.RTC with the monitor stopped meanwhile and started again however it ends.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "admin/autorate_request.h"
#include "admin/autorate_run.h"
#include "admin/monitor_control.h"
#include "admin/program_log.h"
#include "include/console/console_port.h"
#include "include/console/msg_header.h"
#include "include/records/ratings_file.h"
#include "platform/fs/file_system.h"
#include "platform/fs/path.h"
#include "platform/net/tcp_socket.h"
#include "platform/ui/event_loop.h"
#include "tests/admin/admin_fixture.h"
#include "platform/process/program_lookup.h"
#include "platform/profile/profile.h"
#include "tests/rating/python_http_server.h"
#include "tests/restart/monitor_service/fake_monitor_service.h"
#include "tests/support/headless_ui.h"
#include "tests/support/temp_dir.h"

namespace admin {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;
namespace net = platform::net;
using Bytes = std::vector<uint8_t>;

Bytes Text(const std::string& text) { return {text.begin(), text.end()}; }

Bytes Reply(uint16_t sequence, const std::string& data) {
    const Bytes bytes = Text(data);
    return console::BuildFrame(sequence, console::kReplyKind, bytes);
}

Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// One connection of the console protocol on a loopback port, answered from a script: it reads
// the request frame, sends the reply bytes, shuts its sending side down and reads what the client
// sends after the reply (its "DONE") until the client's end.
class ScriptedConsoleServer {
public:
    explicit ScriptedConsoleServer(uint16_t port = 0) {
        EXPECT_EQ(net::TcpSocket::Open(&listener_), 0);
        listener_.SetReuseAddress();
        EXPECT_EQ(listener_.Bind(net::LoopbackAddress(), port), 0);
        EXPECT_EQ(listener_.Listen(4), 0);
        listener_.LocalPort(&port_);
    }
    ~ScriptedConsoleServer() { Join(); }

    uint16_t Port() const { return port_; }

    void Serve(Bytes reply) {
        thread_ = std::thread([this, reply = std::move(reply)] {
            bool ready = false;
            if (listener_.WaitReadable(20000, &ready) != 0 || !ready) return;
            net::TcpSocket peer;
            if (listener_.Accept(&peer) != 0) return;
            request_ = ReadBytes(peer, console::kMsgHeaderSize);
            if (request_.size() == console::kMsgHeaderSize) {
                const Bytes data = ReadBytes(peer, console::LoadU16Be(&request_[16]));
                request_.insert(request_.end(), data.begin(), data.end());
            }
            peer.Send(reply);
            peer.Shutdown(net::ShutdownHow::kSend);
            for (;;) {
                uint8_t buffer[64];
                size_t n = 0;
                if (peer.Receive(buffer, 20000, &n) != 0 || n == 0) break;
                after_reply_.append(reinterpret_cast<char*>(buffer), n);
            }
        });
    }
    void Join() {
        if (thread_.joinable()) thread_.join();
    }
    const Bytes& Request() const { return request_; }
    const std::string& AfterReply() const { return after_reply_; }

private:
    static Bytes ReadBytes(net::TcpSocket& peer, size_t count) {
        Bytes bytes(count);
        size_t got = 0;
        while (got < count) {
            size_t n = 0;
            if (peer.Receive(std::span<uint8_t>(bytes).subspan(got), 20000, &n) != 0 || n == 0) break;
            got += n;
        }
        bytes.resize(got);
        return bytes;
    }

    net::TcpSocket listener_;
    uint16_t port_ = 0;
    std::thread thread_;
    Bytes request_;
    std::string after_reply_;
};

// The window's part, written down; the monitor is a MonitorControl on a fake "Vtldbase".
class RecordingHost : public AutoRateHost {
public:
    RecordingHost() : service_(restart_test::StoppedService()), monitor_(setup_, service_) {
        setup_.components = {'1', 0, 0, 0};
    }
    void SetStatus(const std::string& text) override { statuses.push_back(text); }
    void StartTimer() override { timer = true; }
    void StopTimer() override { timer = false; }
    void CloseWindow() override { closed = true; }
    void ShowFinished() override { finished = true; }
    void StartMonitor() override {
        ++starts;
        monitor_.StartMonitor();
    }
    void StopMonitor() override {
        ++stops;
        monitor_.StopMonitor();
    }
    bool ServiceRunning() const { return service_.status.current_state == platform::scm::kServiceRunning; }
    void SetServiceRunning() { service_.status.current_state = platform::scm::kServiceRunning; }

    std::vector<std::string> statuses;
    bool timer = false;
    bool closed = false;
    bool finished = false;
    int starts = 0;
    int stops = 0;

private:
    AdminSetup setup_;
    restart_test::FakeMonitorService service_;
    MonitorControl monitor_;
};

class AutoRateRunTest : public test_support::HeadlessUiTest {
protected:
    void SetUp() override {
        previous_directory_ = platform::fs::CurrentDirectory();
        ASSERT_EQ(platform::fs::ChangeDirectory(ProgramDir()), platform::fs::Error::kSuccess);
        InstallProgramLog(log_);
        host_.SetServiceRunning();
    }
    void TearDown() override {
        RemoveProgramLog();
        platform::fs::ChangeDirectory(previous_directory_);
    }

    std::string ProgramDir() const { return machine_root_.ProgramDir(); }
    std::string Log() const { return test_support::ReadFile(platform::fs::ResolvePath(ProgramDir() + "/vtl.log")); }
    std::string DatabasePath() const { return platform::fs::JoinPath(ProgramDir(), kRatingsDatabaseFile); }

    console::ReportParams RequestOf(AutoRateChoice choice = {}) { return AutoRateRequest(choice, 3); }

    // The engine's echo of the request: the times resolved.
    static std::string Echo(console::ReportParams params) {
        params.Since = 1700000000;
        params.Until = 1700086400;
        return console::FormatReportParams(params) + '\0';
    }

    std::unique_ptr<AutoRateRun> NewRun(const console::ReportParams& request) {
        auto run = std::make_unique<AutoRateRun>(host_, request, ProgramDir());
        run->SetRatingProgram(rating_program_);
        return run;
    }

    // Runs the loop (and the timer's ticks while the rating engine runs) until `done`, for at
    // most 20 seconds of real time.
    bool Pump(AutoRateRun& run, const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            platform::ui::RunLoopUntil([&] {
                return done() || (host_.timer && run.State() == AutoRateState::kRating) ||
                       std::chrono::steady_clock::now() > deadline;
            });
            if (host_.timer && run.State() == AutoRateState::kRating) {
                std::this_thread::sleep_for(5ms);  // the rating engine's process, polled
                run.OnTimer();
            }
        }
        return true;
    }
    void IdleUntilDone(AutoRateRun& run) {
        for (int n = 0; n < 10000 && run.OnIdleStep(); ++n) {
        }
    }

    // A stand-in rating engine: reads Tagwell.cfg of its current directory, keeps a copy of the
    // site list as sites.seen and rates every site 7 ("%3d=%s").
    void StageRatingEngine() {
        rating_program_ = tools_.WriteFile("tagwell",
                                           "#!/bin/sh\n"
                                           "in=$(sed -n 's/^Input File *= *//p' Tagwell.cfg | tr -d '\\r')\n"
                                           "out=$(sed -n 's/^Output File *= *//p' Tagwell.cfg | tr -d '\\r')\n"
                                           "cp \"$in\" sites.seen\n"
                                           "while read -r site; do\n"
                                           "  printf '%3d=%s\\n' 7 \"$site\" >> \"$out\"\n"
                                           "done < \"$in\"\n");
        ::chmod(rating_program_.c_str(), 0755);
    }

    void WriteOldDatabase(const std::vector<records::SiteRating>& sites) {
        records::RatingsFile file;
        ASSERT_TRUE(file.Open(DatabasePath(), true));
        ASSERT_TRUE(file.WriteHeader(1));
        uint32_t number = 1;
        for (const records::SiteRating& site : sites) ASSERT_TRUE(file.WriteRecord(number++, site));
        file.Close();
    }
    std::vector<records::SiteRating> ReadDatabase(uint32_t* count) {
        records::RatingsFile file;
        EXPECT_TRUE(file.Open(DatabasePath(), false));
        EXPECT_EQ(file.CheckHeader(count), records::RatingsHeaderCheck::kGood);
        return file.ReadSites();
    }
    std::string SeenSites() const { return test_support::ReadFile(platform::fs::JoinPath(ProgramDir(), "sites.seen")); }

    admin_test::MessageBoxRecorder boxes_;
    ProgramLog log_;
    std::string previous_directory_;
    RecordingHost host_;
    test_support::TempDir tools_{"vtl-autorate"};
    std::string rating_program_ = "/nonexistent/tagwell";
};

// Three rows as the engine sends them (the section in a frame of its own), plus two rows whose
// names must not reach the site list.
std::string SiteRows() {
    return "Sites=5;"s + "[alpha.example]\0" "80000001,203.0.113.1,,0;"s +
           "[ b.example ]\0" "80000002,203.0.113.2,,0;"s + "[evil\nhost]\0" "80000003,203.0.113.3,,0;"s +
           "[" + std::string(36, 'x') + "]\0" "80000004,203.0.113.4,,0;"s +
           "[zeta.example]\0" "80000005,203.0.113.5,00A000000053,0\n"s;
}

TEST_F(AutoRateRunTest, the_sites_of_the_reply_are_rated_and_merged_into_the_ratings_file_in_name_order) {
    StageRatingEngine();
    WriteOldDatabase({{"b.example", 0x305}, {"old.example", 0x1202}, {"alpha.example", 1}});
    ScriptedConsoleServer server;
    console::ScopedConsoleClientPort port(server.Port());
    const console::ReportParams request = RequestOf();
    server.Serve(Join({Reply(2, Echo(request)), Reply(3, SiteRows()), Reply(4, "")}));

    auto run = NewRun(request);
    ASSERT_TRUE(run->Open());
    ASSERT_TRUE(Pump(*run, [&] { return host_.closed || run->State() == AutoRateState::kReadingRated; }));
    server.Join();
    EXPECT_TRUE(boxes_.Texts().empty()) << boxes_.Texts().front();

    // The request as sent, and the client's "DONE" after the reply.
    const Bytes frame = server.Request();
    ASSERT_GE(frame.size(), 20u);
    const Bytes expected = BuildAutoRateFrame(request, 1);
    EXPECT_EQ(Bytes(frame.begin() + 18, frame.end()), Bytes(expected.begin() + 18, expected.end()));
    EXPECT_EQ(Bytes(frame.begin(), frame.begin() + 12), Bytes(expected.begin(), expected.begin() + 12));
    EXPECT_EQ(server.AfterReply(), "DONE");
    EXPECT_EQ(run->Request().Since, 1700000000) << "the echoed times are taken";
    EXPECT_EQ(SeenSites(), "alpha.example\nb.example\nzeta.example\n");

    IdleUntilDone(*run);
    EXPECT_EQ(run->State(), AutoRateState::kFinished);
    EXPECT_TRUE(host_.finished);
    EXPECT_EQ(host_.statuses,
              (std::vector<std::string>{"Waiting for server to respond.", "Requesting site list.",
                                        "Reading list of sites.",
                                        "Rating sites. This will take some time.",
                                        "Shutting down Vantrel.\nVantrel will restart after database update.",
                                        "Creating new database.", "Restarting Vantrel.",
                                        "AutoRate completed successfully."}));
    EXPECT_EQ(host_.stops, 1);
    EXPECT_EQ(host_.starts, 1);
    EXPECT_TRUE(host_.ServiceRunning());

    uint32_t count = 99;
    const std::vector<records::SiteRating> sites = ReadDatabase(&count);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(sites, (std::vector<records::SiteRating>{
                         {"alpha.example", 7}, {"b.example", 7}, {"old.example", 0x1202}, {"zeta.example", 7}}));
    const std::string site_list = run->SiteListPath();
    struct stat info {};
    ASSERT_EQ(::stat(site_list.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 077, 0u) << "the site list is the owner's only";
    run.reset();
    EXPECT_FALSE(platform::fs::FileExists(site_list)) << "the temporary files go with the run";
    EXPECT_EQ(host_.starts, 1) << "the monitor was started again already";
}

TEST_F(AutoRateRunTest, a_reply_of_no_sites_ends_at_once_and_keeps_the_old_sites) {
    StageRatingEngine();
    WriteOldDatabase({{"old.example", 0x1202}});
    ScriptedConsoleServer server;
    console::ScopedConsoleClientPort port(server.Port());
    const console::ReportParams request = RequestOf({AutoRateRange::kLastDay, 0, 0, true, 12});
    server.Serve(Join({Reply(2, Echo(request)), Reply(3, "Sites=0\n"), Reply(4, "")}));

    auto run = NewRun(request);
    ASSERT_TRUE(run->Open());
    ASSERT_TRUE(Pump(*run, [&] { return host_.closed || run->State() == AutoRateState::kReadingRated; }));
    server.Join();
    EXPECT_EQ(server.AfterReply(), "DONE");
    EXPECT_EQ(SeenSites(), "");
    IdleUntilDone(*run);
    EXPECT_EQ(run->State(), AutoRateState::kFinished);
    uint32_t count = 0;
    EXPECT_EQ(ReadDatabase(&count), (std::vector<records::SiteRating>{{"old.example", 0x1202}}));
}

TEST_F(AutoRateRunTest, error_replies_show_their_text_send_done_and_close_without_rating) {
    const console::ReportParams request = RequestOf();
    console::ReportParams wrong = request;
    wrong.BreakBy = 2;
    struct Case {
        Bytes reply;
        std::string text;
        std::string after_reply = "DONE";
    };
    const std::vector<Case> cases = {
        {Join({Reply(2, "Error:4"s + '\0'), Reply(3, "")}), "Error loading site list: Unknown error in server"},
        {Join({Reply(2, "Error:9"s + '\0'), Reply(3, "")}), "Error loading site list: Unknown error"},
        {Join({Reply(2, Echo(wrong)), Reply(3, "")}), "Error loading site list: Response incorrectly formatted"},
        {Join({Reply(2, Echo(request)), Reply(3, "")}), "Error loading site list: Response incomplete"},
        // The empty frame alone in the buffer: read once its header is there.
        {Reply(2, ""), "Error loading site list: Response incomplete"},
        {Join({Reply(2, Echo(request)), Reply(3, "Sites=1;"s + "[a.example]\0" "1,10.0.0.1,,0\n"s), Reply(4, "more"),
               Reply(5, "")}),
         "Error loading site list: Response incorrectly formatted (contains extra data)"},
        {Join({Reply(2, Echo(request)), Reply(3, "[a.example]\0" "1,10.0.0.1,,0\n"s), Reply(4, "")}),
         "Error loading site list: Response incorrectly formatted"},
        {Text("NotOrbisal........VR"), "Bad data from server."},
        // A request frame where a reply belongs.
        {Join({Reply(2, Echo(request)), console::BuildFrame(3, console::kRequestKind, {})}), "Bad data from server."},
        // The server ends the connection without a reply: no exchange to end.
        {Bytes{}, "Connection to server closed unexpectedly.", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RecordingHost host;
        admin_test::MessageBoxRecorder boxes;
        ScriptedConsoleServer server;
        console::ScopedConsoleClientPort port(server.Port());
        server.Serve(c.reply);
        auto run = std::make_unique<AutoRateRun>(host, request, ProgramDir());
        run->SetRatingProgram(rating_program_);
        ASSERT_TRUE(run->Open());
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        platform::ui::RunLoopUntil([&] { return host.closed || std::chrono::steady_clock::now() > deadline; });
        const AutoRateState state = run->State();
        run.reset();  // as the window's object goes: the connection ends
        server.Join();
        EXPECT_TRUE(host.closed);
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{c.text});
        EXPECT_EQ(server.AfterReply(), c.after_reply);
        EXPECT_LT(static_cast<int>(state), static_cast<int>(AutoRateState::kReadingRated));
    }
}

TEST_F(AutoRateRunTest, with_no_server_listening_the_run_retries_at_each_tick_until_one_listens) {
    uint16_t free_port = 0;
    {
        ScriptedConsoleServer probe;
        free_port = probe.Port();
    }
    console::ScopedConsoleClientPort port(free_port);
    const console::ReportParams request = RequestOf();
    auto run = NewRun(request);
    ASSERT_TRUE(run->Open());
    for (int tick = 0; tick < 3; ++tick) {
        ASSERT_TRUE(Pump(*run, [&] { return host_.timer || host_.closed; }));
        EXPECT_EQ(run->State(), AutoRateState::kConnecting);
        run->OnTimer();
    }
    ScriptedConsoleServer server(free_port);
    server.Serve(Join({Reply(2, Echo(request)), Reply(3, "Sites=0\n"), Reply(4, "")}));
    ASSERT_TRUE(Pump(*run, [&] { return host_.timer || host_.closed || run->State() != AutoRateState::kConnecting; }));
    if (host_.timer && run->State() == AutoRateState::kConnecting) run->OnTimer();
    ASSERT_TRUE(Pump(*run, [&] { return host_.closed || run->State() >= AutoRateState::kRating; }));
    server.Join();
    EXPECT_EQ(server.AfterReply(), "DONE");
    EXPECT_TRUE(boxes_.Texts().empty());
}

// The real rating engine, found beside the test program as the program finds it, fetching the
// sites' pages from a loopback proxy that answers from fixture pages (nothing leaves the machine).
TEST_F(AutoRateRunTest, the_rating_engine_rates_the_sites_through_a_loopback_proxy_into_the_ratings_file) {
    ASSERT_FALSE(platform::process::FindBesideRunningProgram("tagwell").empty());
    rating_program_.clear();
    test_support::TempDir served("vtl-autorate-sites");
    auto page = [](const std::string& keywords) {
        return "<html><head><title>Welcome</title><meta name=\"keywords\" content=\"" + keywords +
               "\"></head><body>body</body></html>";
    };
    served.WriteFile("sites/alpha.example/index.html", page("golf, golf"));
    served.WriteFile("sites/b.example/index.html", page("trip, travel"));
    served.WriteFile("sites/zeta.example/index.html", page("news"));
    rating::test_http::PythonHttpServer proxy(served.Path(), "serve_proxy.py");
    ASSERT_TRUE(proxy.serving());
    machine_root_.WriteSettings("[Categories]\n1=News\n5=Golf\n7=Travel\n");
    const std::string keywords = platform::fs::JoinPath(ProgramDir(), "keywords.txt");
    std::ofstream(keywords) << "golf; golf\ntrip; travel\nnews; 1\n";
    platform::profile::Profile config(platform::fs::JoinPath(ProgramDir(), "Tagwell.cfg"));
    config.WriteString("Tagwelline", "Proxy Server", "127.0.0.1");
    config.WriteString("Tagwelline", "Proxy Port", std::to_string(proxy.port()));
    config.WriteString("Tagwelline", "Log File", platform::fs::JoinPath(ProgramDir(), "Tagwell.log"));
    WriteOldDatabase({{"old.example", 0x1202}});

    ScriptedConsoleServer server;
    console::ScopedConsoleClientPort port(server.Port());
    const console::ReportParams request = RequestOf();
    server.Serve(Join({Reply(2, Echo(request)), Reply(3, SiteRows()), Reply(4, "")}));
    auto run = NewRun(request);
    ASSERT_TRUE(run->Open());
    ASSERT_TRUE(Pump(*run, [&] { return host_.closed || run->State() == AutoRateState::kReadingRated; }));
    server.Join();
    IdleUntilDone(*run);
    ASSERT_EQ(run->State(), AutoRateState::kFinished)
        << test_support::ReadFile(platform::fs::JoinPath(ProgramDir(), "Tagwell.log"));
    uint32_t count = 0;
    EXPECT_EQ(ReadDatabase(&count), (std::vector<records::SiteRating>{{"alpha.example", 5},
                                                                      {"b.example", 7},
                                                                      {"old.example", 0x1202},
                                                                      {"zeta.example", 1}}));
    // The configuration names this run's lists; its other keys stay.
    EXPECT_EQ(config.GetString("Tagwelline", "Input File"), run->SiteListPath());
    EXPECT_EQ(config.GetString("Tagwelline", "Proxy Port"), std::to_string(proxy.port()));
}

// Runs a whole AutoRate up to the rewrite of VTLDBASE.RTC.
class AutoRateRewriteTest : public AutoRateRunTest {
protected:
    std::unique_ptr<AutoRateRun> RunToRewrite() {
        StageRatingEngine();
        WriteOldDatabase({{"b.example", 0x305}, {"old.example", 0x1202}, {"alpha.example", 1}});
        before_ = test_support::ReadFile(DatabasePath());
        const console::ReportParams request = RequestOf();
        server_.Serve(Join({Reply(2, Echo(request)), Reply(3, SiteRows()), Reply(4, "")}));
        auto run = NewRun(request);
        EXPECT_TRUE(run->Open());
        EXPECT_TRUE(Pump(*run, [&] { return host_.closed || run->State() == AutoRateState::kReadingRated; }));
        server_.Join();
        return run;
    }

    ScriptedConsoleServer server_;
    console::ScopedConsoleClientPort port_{server_.Port()};
    std::string before_;
};

TEST_F(AutoRateRewriteTest, a_failed_write_leaves_the_old_file_whole_and_the_monitor_running) {
    auto run = RunToRewrite();
    run->SetRecordWriteCheck([](uint32_t number) { return number != 3; });
    IdleUntilDone(*run);
    EXPECT_EQ(run->State(), AutoRateState::kRewriteFailed);
    EXPECT_TRUE(host_.closed);
    EXPECT_EQ(boxes_.Texts().back(), "File error.");
    EXPECT_NE(Log().find("autorate line"), std::string::npos);
    EXPECT_FALSE(host_.ServiceRunning()) << "stopped for the rewrite";
    run.reset();
    EXPECT_TRUE(host_.ServiceRunning());
    EXPECT_EQ(test_support::ReadFile(DatabasePath()), before_);
    EXPECT_EQ(platform::fs::FileExists(platform::fs::JoinPath(ProgramDir(), "RTC0000.TMP")), false);
}

TEST_F(AutoRateRewriteTest, cancel_during_the_rewrite_leaves_the_old_file_whole_and_the_monitor_running) {
    auto run = RunToRewrite();
    while (run->State() != AutoRateState::kWritingDatabase && run->OnIdleStep()) {
    }
    ASSERT_EQ(run->State(), AutoRateState::kWritingDatabase);
    ASSERT_TRUE(run->OnIdleStep());  // one record of the new file written
    run->Cancel();
    EXPECT_TRUE(host_.closed);
    EXPECT_FALSE(run->OnIdleStep());
    run.reset();
    EXPECT_TRUE(host_.ServiceRunning());
    EXPECT_EQ(host_.starts, 1);
    EXPECT_EQ(test_support::ReadFile(DatabasePath()), before_);
}

}  // namespace
}  // namespace admin
