// The rating engine run end to end: Tagwell.cfg, the category and keyword files and a site list in
// a directory of the test's own, pages served by a python3 proxy on loopback (no name is ever
// resolved: a resolver that knows no name is in force), the rated list compared byte for byte.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/process/child_process.h"
#include "platform/profile/profile.h"
#include "platform/runtime/fake_clock.h"
#include "platform/runtime/live_threads.h"
#include "rating/tagwell/tagwell.h"
#include "tests/rating/fake_resolver.h"
#include "tests/rating/python_http_server.h"
#include "tests/support/temp_dir.h"
#include "tests/support/time_zone.h"

namespace rating {
namespace {

using test_support::ReadFile;
using test_support::TempDir;

constexpr char kCategoryFile[] = "[Categories]\n1=News\n5=Golf\n7=Travel\n9=Cars\n";
constexpr char kKeywordFile[] = "golf; golf\ntrip; travel\nauto; 9\nnews; 1\nthe\n";

std::string Page(const std::string& keywords) {
    return "<html><head><title>Welcome</title><meta name=\"keywords\" content=\"" + keywords +
           "\"></head><body>body</body></html>";
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class TagwellRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        proxy_ = std::make_unique<test_http::PythonHttpServer>(served_.Path(), "serve_proxy.py");
        ASSERT_TRUE(proxy_->serving());
        program_.WriteFile("vtldata.ini", kCategoryFile);
        program_.WriteFile("keywords.txt", kKeywordFile);
        Set("Tagwelline", "Proxy Server", "127.0.0.1");
        Set("Tagwelline", "Proxy Port", std::to_string(proxy_->port()));
    }

    void Set(const std::string& section, const std::string& key, const std::string& value) {
        platform::profile::Profile(program_.Join("Tagwell.cfg")).WriteString(section, key, value);
    }
    std::string Setting(const std::string& section, const std::string& key) {
        return platform::profile::Profile(program_.Join("Tagwell.cfg")).GetString(section, key);
    }
    void Site(const std::string& host, const std::string& page) {
        served_.WriteFile("sites/" + host + "/index.html", page);
    }
    void HeldSite(const std::string& host, const std::string& page) {
        Site(host, page);
        served_.WriteFile("sites/" + host + "/hold", "");
    }
    void Release(const std::string& host) { served_.WriteFile("release/" + host, ""); }
    std::vector<std::string> Requests() { return Lines(ReadFile(served_.Join("requests.log"))); }
    bool WaitForRequests(std::size_t count) {
        for (int i = 0; i < 3000; ++i) {
            if (Requests().size() >= count) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    int Run(int input = -1, int output = -1) {
        TagwellEnvironment environment;
        environment.directory = program_.Path();
        environment.terminal_input = input;
        environment.terminal_output = output;
        return RunTagwell(environment);
    }

    // Runs with the fake clock moved on by the run's 5-second waits, once `requests` pages were
    // asked: the waits time out without anyone sleeping.
    int RunAdvancingClock(platform::runtime::FakeClock& clock, std::size_t requests) {
        std::atomic<bool> done{false};
        std::thread advancer([&] {
            while (!done.load()) {
                if (clock.SleeperCount() > 0 && Requests().size() >= requests) clock.AdvanceMilliseconds(5000);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
        const int code = Run();
        done = true;
        advancer.join();
        return code;
    }

    std::string Rated() { return ReadFile(program_.Join("Tagwell.out")); }
    std::string Log() { return ReadFile(program_.Join("Tagwell.log")); }

    TempDir program_{"vtl-tagwell"};
    TempDir served_{"vtl-tagwell-sites"};
    std::unique_ptr<test_http::PythonHttpServer> proxy_;
    test_http::FakeResolver resolver_;
};

TEST_F(TagwellRunTest, site_list_gives_the_rated_lines) {
    Site("www.golf.example", Page("golf, tees"));
    Site("travel.example", "<title>Trip planner</title>");
    served_.WriteFile("sites/www.gone.example/status", "404");
    Site("gone.example", Page("golf"));
    Site("www.plain.example", Page("nothing to rate"));
    Site("www.cars.example", "<title>t</title><meta name=\"description\" content=\"Autos for sale\">");
    program_.WriteFile("Tagwell.in",
                       "www.golf.example\r\ntravel.example\ngone.example\n; a comment\nwww.plain.example\n"
                       "12=cars.example\n");
    Set("Tagwelline", "Cache", "1");
    test_support::ScopedTimeZone zone("UTC0");
    platform::runtime::ScopedClock clock(std::make_shared<platform::runtime::FakeClock>());

    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(Rated(), "  5=www.golf.example\n  7=travel.example\n  9=cars.example\n");
    // "www." hosts once; others with "www." first and plainly only when that fetch failed; a 404
    // ends the host.
    EXPECT_EQ(Requests(), (std::vector<std::string>{"http://www.golf.example", "http://www.travel.example",
                                                    "http://travel.example", "http://www.gone.example",
                                                    "http://www.plain.example", "http://www.cars.example"}));
    EXPECT_EQ(Setting("State", "Line Current"), "6");
    EXPECT_EQ(Setting("Cache", "www.golf.example"), "1#golf, tees\"");
    EXPECT_EQ(Setting("Cache", "travel.example"), "3#trip planner");
    EXPECT_EQ(Setting("Cache", "cars.example"), "2#autos for sale\"");
    EXPECT_EQ(Log(), "01/01/2001 00:00:00:start\n01/01/2001 00:00:00:end\n");

    // The rated list is appended to.
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(Rated(), "  5=www.golf.example\n  7=travel.example\n  9=cars.example\n"
                       "  5=www.golf.example\n  7=travel.example\n  9=cars.example\n");
    EXPECT_TRUE(resolver_.asked().empty());
}

TEST_F(TagwellRunTest, line_start_and_line_end_choose_the_lines) {
    for (const char* host : {"www.a.example", "www.b.example", "www.c.example", "www.d.example", "www.e.example",
                             "www.f.example"}) {
        Site(host, Page("golf"));
    }
    program_.WriteFile("Tagwell.in", "www.a.example\n# comment\nwww.c.example\n" + std::string(300, 'x') +
                                         "\n12=www.d.example\nwww.e.example\nwww.f.example\n");
    Set("State", "Line Start", "3");
    Set("State", "Line End", "6");
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(Rated(), "  5=www.c.example\n  5=www.d.example\n  5=www.e.example\n");
    EXPECT_EQ(Setting("State", "Line Current"), "6");

    // Line End 0 rates to the end.
    Set("State", "Line Start", "6");
    Set("State", "Line End", "0");
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(Lines(Rated()).back(), "  5=www.f.example");
    EXPECT_EQ(Setting("State", "Line Current"), "7");
}

// Every line that gets no rated line for a reason of its own is logged with its number: an
// over-long line, a host whose home page could not be fetched (on the run's thread and with
// workers alike). A host whose page rates nothing is no skip.
TEST_F(TagwellRunTest, skipped_lines_are_logged_with_their_numbers) {
    Site("www.golf.example", Page("golf"));
    Site("www.plain.example", Page("nothing to rate"));
    program_.WriteFile("Tagwell.in", "www.golf.example\n" + std::string(255, 'x') + "\nwww.gone.example\n" +
                                         std::string(254, 'y') + "\nwww.plain.example\n");
    test_support::ScopedTimeZone zone("UTC0");
    platform::runtime::ScopedClock clock(std::make_shared<platform::runtime::FakeClock>());
    const std::string skipped =
        "01/01/2001 00:00:00:line 2 skipped: 255 characters or more\n"
        "01/01/2001 00:00:00:line 3 skipped: the home page of www.gone.example could not be fetched\n"
        "01/01/2001 00:00:00:line 4 skipped: the home page of " + std::string(254, 'y') + " could not be fetched\n";
    for (const char* workers : {"1", "2"}) {
        SCOPED_TRACE(workers);
        Set("Tagwelline", "NumThread", workers);
        std::remove(program_.Join("Tagwell.log").c_str());
        EXPECT_EQ(Run(), 0);
        std::vector<std::string> log = Lines(Log());
        ASSERT_EQ(log.size(), 5u) << Log();
        EXPECT_EQ(log.front(), "01/01/2001 00:00:00:start");
        EXPECT_EQ(log.back(), "01/01/2001 00:00:00:end");
        // Workers finish in any order.
        std::sort(log.begin() + 1, log.end() - 1);
        std::string middle;
        for (std::size_t i = 1; i + 1 < log.size(); ++i) middle += log[i] + "\n";
        EXPECT_EQ(middle, skipped);
    }
    EXPECT_EQ(Rated(), "  5=www.golf.example\n  5=www.golf.example\n");
}

TEST_F(TagwellRunTest, four_workers_rate_ten_hosts) {
    std::string list;
    std::vector<std::string> expected;
    for (int i = 0; i < 10; ++i) {
        const std::string host = "www.h" + std::to_string(i) + ".example";
        Site(host, Page(i % 2 == 0 ? "golf" : "trip"));
        list += host + "\n";
        expected.push_back((i % 2 == 0 ? "  5=" : "  7=") + host);
    }
    program_.WriteFile("Tagwell.in", list);
    Set("Tagwelline", "NumThread", "4");
    const int threads_before = platform::runtime::LiveThreadCount();

    EXPECT_EQ(Run(), 0);
    std::vector<std::string> rated = Lines(Rated());
    std::sort(rated.begin(), rated.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(rated, expected);
    const int most = std::stoi(ReadFile(served_.Join("max_connections")));
    EXPECT_GE(most, 1);
    EXPECT_LE(most, 4);
    EXPECT_EQ(Requests().size(), 10u);
    EXPECT_EQ(platform::runtime::LiveThreadCount(), threads_before);
}

TEST_F(TagwellRunTest, a_worker_past_wait_is_terminated) {
    HeldSite("www.hang1.example", Page("golf"));
    HeldSite("hang2.example", Page("golf"));
    Site("www.golf.example", Page("golf"));
    program_.WriteFile("Tagwell.in", "www.hang1.example\nhang2.example\nwww.golf.example\n");
    Set("Tagwelline", "NumThread", "2");
    Set("Tagwelline", "Wait", "10");
    test_support::ScopedTimeZone zone("UTC0");
    auto clock = std::make_shared<platform::runtime::FakeClock>();
    platform::runtime::ScopedClock scoped(clock);
    const int threads_before = platform::runtime::LiveThreadCount();

    const int code = RunAdvancingClock(*clock, 3);

    EXPECT_EQ(code, 0);
    EXPECT_EQ(Rated(), "  5=www.golf.example\n");
    const std::vector<std::string> log = Lines(Log());
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0], "01/01/2001 00:00:00:start");
    EXPECT_EQ(log[1].substr(19), ":terminate on line 1: www.hang1.example");
    EXPECT_EQ(log[2].substr(19), ":terminate on line 2: hang2.example");
    EXPECT_EQ(log[3].substr(19), ":end");
    std::vector<std::string> requests = Requests();
    std::sort(requests.begin(), requests.end());
    EXPECT_EQ(requests, (std::vector<std::string>{"http://hang2.example", "http://www.golf.example",
                                                  "http://www.hang1.example", "http://www.hang2.example"}));
    EXPECT_EQ(platform::runtime::LiveThreadCount(), threads_before);
}

TEST_F(TagwellRunTest, workers_still_busy_at_the_end_are_stopped_after_120_seconds) {
    HeldSite("www.hang.example", Page("golf"));
    Site("www.golf.example", Page("golf"));
    program_.WriteFile("Tagwell.in", "www.golf.example\nwww.hang.example\n");
    Set("Tagwelline", "NumThread", "3");
    test_support::ScopedTimeZone zone("UTC0");
    auto clock = std::make_shared<platform::runtime::FakeClock>();
    platform::runtime::ScopedClock scoped(clock);
    const int threads_before = platform::runtime::LiveThreadCount();

    EXPECT_EQ(RunAdvancingClock(*clock, 2), 0);
    EXPECT_EQ(Rated(), "  5=www.golf.example\n");
    const std::vector<std::string> log = Lines(Log());
    ASSERT_EQ(log.size(), 3u);
    // Stopped after more than 120 seconds (the waits are 5 seconds long), not after Wait's 600.
    EXPECT_EQ(log[1], "01/01/2001 00:02:05:terminate on line 2: www.hang.example");
    EXPECT_EQ(platform::runtime::LiveThreadCount(), threads_before);
}

TEST_F(TagwellRunTest, escape_on_the_terminal_ends_the_run) {
    HeldSite("www.held1.example", Page("golf"));
    HeldSite("www.held2.example", Page("trip"));
    Site("www.golf.example", Page("golf"));
    Site("www.cars.example", Page("auto"));
    program_.WriteFile("Tagwell.in", "www.held1.example\nwww.held2.example\nwww.golf.example\nwww.cars.example\n");
    Set("Tagwelline", "NumThread", "2");
    int master = -1;
    int slave = -1;
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);

    int code = -1;
    std::thread run([&] { code = Run(slave, slave); });
    ASSERT_TRUE(WaitForRequests(2));
    // Both slots are busy and the run waits for one: Escape now, then the pages come.
    ASSERT_EQ(::write(master, "\x1b", 1), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Release("www.held1.example");
    Release("www.held2.example");
    run.join();

    EXPECT_EQ(code, 0);
    std::vector<std::string> rated = Lines(Rated());
    std::sort(rated.begin(), rated.end());
    EXPECT_EQ(rated, (std::vector<std::string>{"  5=www.held1.example", "  7=www.held2.example"}));
    EXPECT_EQ(Requests().size(), 2u);
    EXPECT_EQ(Setting("State", "Line Current"), "2");

    // Everything the run wrote is in the terminal's buffer by now.
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    std::string shown;
    char bytes[4096];
    for (ssize_t n; (n = ::read(master, bytes, sizeof bytes)) > 0;) {
        shown.append(bytes, static_cast<std::size_t>(n));
        if (shown.find("please wait while exit") != std::string::npos) break;
    }
    EXPECT_NE(shown.find("\033]0;Vantrel category rating engine (press escape key to exit)\007"), std::string::npos);
    EXPECT_NE(shown.find("\0337\rline:1  \0338"), std::string::npos);
    EXPECT_NE(shown.find("\0337\rline:2  \0338"), std::string::npos);
    EXPECT_EQ(shown.find("line:3"), std::string::npos);
    EXPECT_NE(shown.find("\rplease wait while exit"), std::string::npos);
    // The terminal's mode is back.
    termios mode{};
    ASSERT_EQ(::tcgetattr(slave, &mode), 0);
    EXPECT_NE(mode.c_lflag & ICANON, 0u);
    EXPECT_NE(mode.c_lflag & ECHO, 0u);
    ::close(master);
    ::close(slave);
}

TEST_F(TagwellRunTest, start_up_failures) {
    test_support::ScopedTimeZone zone("UTC0");
    platform::runtime::ScopedClock clock(std::make_shared<platform::runtime::FakeClock>());
    // No site list: exit 1.
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(Log(), "01/01/2001 00:00:00:Can't open file " + program_.Join("Tagwell.in") +
                         "\n01/01/2001 00:00:00:end\n");

    // No keyword file: logged, nothing rated, exit 0.
    std::remove(program_.Join("Tagwell.log").c_str());
    Site("www.golf.example", Page("golf"));
    program_.WriteFile("Tagwell.in", "www.golf.example\n");
    Set("Tagwelline", "Keyword File", program_.Join("missing.txt"));
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(Log(), "01/01/2001 00:00:00:start\n01/01/2001 00:00:00:LoadTagwelline failed\n"
                     "01/01/2001 00:00:00:end\n");
    EXPECT_EQ(Rated(), "");
    EXPECT_TRUE(Requests().empty());

    // A proxy that is not a dotted address is refused and the run goes on without one.
    std::remove(program_.Join("Tagwell.log").c_str());
    Set("Tagwelline", "Proxy Server", "proxy.example");
    Set("Tagwelline", "Keyword File", program_.Join("keywords.txt"));
    program_.WriteFile("Tagwell.in", "");
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(Log(), "01/01/2001 00:00:00:Warning: unable to set proxy option\n01/01/2001 00:00:00:start\n"
                     "01/01/2001 00:00:00:end\n");
}

}  // namespace
}  // namespace rating

namespace rating {
namespace {

TEST_F(TagwellRunTest, the_program_rates_from_its_current_directory) {
    Site("www.golf.example", Page("golf"));
    program_.WriteFile("Tagwell.in", "golf.example\n");
    platform::process::ChildProcess tagwell;
    {
        test_support::ScopedCurrentDirectory here(program_.Path());
        ASSERT_EQ(tagwell.Start("tagwell", {}), 0);
    }
    ASSERT_EQ(tagwell.Wait(60000), platform::process::ChildProcess::WaitResult::kEnded);
    EXPECT_TRUE(tagwell.status().exited);
    EXPECT_EQ(tagwell.status().code, 0);
    EXPECT_EQ(Rated(), "  5=golf.example\n");
    EXPECT_EQ(Lines(Log()).size(), 2u);

    // Without a site list it ends with 1.
    std::remove(program_.Join("Tagwell.in").c_str());
    platform::process::ChildProcess failing;
    {
        test_support::ScopedCurrentDirectory here(program_.Path());
        ASSERT_EQ(failing.Start("tagwell", {}), 0);
    }
    ASSERT_EQ(failing.Wait(60000), platform::process::ChildProcess::WaitResult::kEnded);
    EXPECT_EQ(failing.status().code, 1);
}

}  // namespace
}  // namespace rating
