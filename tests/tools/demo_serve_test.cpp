// tools/demo --serve as the README runs it, on the bundled office LAN: it prints the monitor's
// ways in; headless Chromium opens the printed URL, which leads to the login page, is told when a
// password was wrong, logs in with the empty password and gets a report page naming the
// capture's machines, and pressing Login again goes to the form; the console protocol's client
// gets the top-machines report from the printed port with every byte of the capture; SIGINT to
// the demo stops it all, and no process of its machine root is left (checked by process id). A
// console port held by another program is reported and ends the demo with a failure.

#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <thread>

#include "platform/net/tcp_socket.h"
#include "tests/engine/reports/totals_reader.h"
#include "tests/engine/services/console_server_fixture.h"
#include "tests/fixtures/office_lan/office_lan.h"
#include "tests/fixtures/office_lan/office_lan_capture.h"
#include "tests/support/chromium.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/demo_process.h"

namespace {

using Clock = std::chrono::steady_clock;

// Top machines by volume, all time up to now, without the engine's events (the console's request
// text: "CmdID Since:Until:Refresh Flags Options TrafficKind TrafficValue NodeID
// BreakBy:SortOrder:ColorBy Reserved BaseCode BaseDate Cost MaxRow NodeCount").
constexpr char kTopMachines[] = "3 0:0:0 1 10000 1 0 0 1:3:1 -1 0 0 10 0 0";
constexpr std::uint32_t kNoEventsOption = 0x10000;

// The processes whose environment names `root` as their machine root: everything the demo
// started on that root (the script, its run, the services and the web server).
std::map<int, std::string> ProcessesOfRoot(const std::string& root) {
    std::map<int, std::string> found;
    const std::string wanted = "VANTREL_ROOT=" + root;
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr) return found;
    while (const dirent* entry = ::readdir(proc)) {
        const std::string name = entry->d_name;
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream environ_file("/proc/" + name + "/environ", std::ios::binary);
        std::string variable;
        bool ours = false;
        while (std::getline(environ_file, variable, '\0')) ours = ours || variable == wanted;
        if (!ours) continue;
        std::ifstream comm("/proc/" + name + "/comm");
        std::string command;
        std::getline(comm, command);
        found[std::stoi(name)] = command;
    }
    ::closedir(proc);
    return found;
}

// Whether the process is gone: no such process, or one that ended and waits to be collected.
bool Gone(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    const std::size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

// The text after `label` on its line of the output.
std::string Field(const std::string& out, const std::string& label) {
    const std::size_t at = out.find(label);
    if (at == std::string::npos) return {};
    const std::size_t from = at + label.size();
    return out.substr(from, out.find('\n', from) - from);
}

// The page with a script that runs once it has loaded: the browser's user at work.
std::string WithScript(const std::string& body, const std::string& script) {
    return "<HTML><BODY>" + body + "<SCRIPT>window.onload = function () {" + script + "};</SCRIPT></BODY></HTML>";
}

// What lies between <body> and </body> of a DOM dump.
std::string BodyOf(const std::string& dom) {
    const std::size_t body = dom.find("<body>");
    const std::size_t end = dom.rfind("</body>");
    if (body == std::string::npos || end == std::string::npos || end < body) return {};
    return dom.substr(body + 6, end - body - 6);
}

class ServedDemoTest : public ::testing::Test {
protected:
    std::string Root() const { return scratch_.Join("root"); }

    // `page` served from the demo's document root, opened by Chromium.
    std::string Browse(const std::string& name, const std::string& page) {
        std::ofstream(Root() + "/program/htdocs/" + name, std::ios::binary) << page;
        return test_support::DumpDom(url_ + name, scratch_.Join("chromium-profile"), 10000);
    }

    // The top-machines report from the console port: each row's node (index into the node list)
    // and volume; none when the reply is not such a report.
    std::optional<std::uint64_t> TopMachinesBytes(std::uint16_t port) {
        engine_test::Client client(port);
        client.Send(engine_test::Request(1, 1, engine_test::Text(kTopMachines)));
        const engine_test::Bytes reply = client.ReadToEnd();
        client.SendDone();
        reports_test::TotalsReader reader(kNoEventsOption);
        if (!reader.Read(reports_test::FramesOf(reply, 2))) return std::nullopt;
        std::uint64_t bytes = 0;
        for (const reports_test::TotalsReader::Row& row : reader.rows) bytes += row.volume;
        return bytes;
    }

    test_support::TempDir scratch_{"vtl-demo-serve"};
    std::string url_;
};

TEST_F(ServedDemoTest, serves_the_web_reports_and_the_console_until_ctrl_c_stops_everything) {
    // Run as root, vtlweb serves as "nobody", which must pass through the test's folder to the
    // machine root as it would through an installation's.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chmod(scratch_.Path().c_str(), 0711), 0);
    }
    demo_test::RunningDemo demo({"--root", Root(), "--serve"}, scratch_.Path());
    ASSERT_TRUE(demo.WaitForOutput("Ctrl-C stops the monitor", 240000)) << demo.Out() << demo.Err();
    const std::string out = demo.Out();
    url_ = Field(out, "  Web reports: ");
    url_ = url_.substr(0, url_.find(' '));
    ASSERT_TRUE(std::regex_match(url_, std::regex("http://127\\.0\\.0\\.1:[0-9]+/"))) << out;
    const std::string console = Field(out, "  Console: port ");
    const auto console_port = static_cast<std::uint16_t>(std::stoul(console.substr(0, console.find(' '))));
    EXPECT_EQ(console_port, 16233);
    EXPECT_EQ(Field(out, "  Administrator password: "), "empty (log in with no password)");
    EXPECT_EQ(Field(out, "  Machine root: ").rfind(Root() + " (program directory " + Root() + "/program", 0), 0u)
        << out;

    // What runs on the root: the script and its run, the two services and the web server.
    const std::map<int, std::string> running = ProcessesOfRoot(Root());
    std::multiset<std::string> names;
    for (const auto& [pid, name] : running) names.insert(name);
    for (const char* program : {"demo_machine", "vtlsvc", "vtlsrv", "vtlweb"}) {
        EXPECT_EQ(names.count(program), 1u) << program << " among " << testing::PrintToString(names);
    }

    // The console: every byte of the capture, once the minute of the capture has ended. Each
    // machine's row holds all its traffic, so a conversation between two of the LAN's machines
    // (the name queries, the leases) stands in both their rows.
    const office_lan::OfficeLanCapture capture = office_lan::BuildOfficeLanCapture();
    const auto local = [](const office_lan::Ip4& a) {
        const bool lan = a[0] == 192 && a[1] == 0 && a[2] == 2;  // the demo's --subnets 192.0.2.0/24
        const bool none = a == office_lan::Ip4{0, 0, 0, 0};
        const bool broadcast = a == office_lan::Ip4{255, 255, 255, 255};
        return lan || none || broadcast ? 1u : 0u;
    };
    std::uint64_t all_bytes = 0;
    for (const office_lan::PairTraffic& pair : capture.pairs) {
        all_bytes += (pair.bytes_from_first + pair.bytes_from_second) * (local(pair.first) + local(pair.second));
    }
    std::optional<std::uint64_t> reported;
    const auto deadline = Clock::now() + std::chrono::seconds(150);
    while ((reported = TopMachinesBytes(console_port)) != all_bytes && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    EXPECT_EQ(reported, all_bytes);

    if (test_support::HaveChromium()) {
        // "/" leads to the login page.
        const std::string login = test_support::DumpDom(url_, scratch_.Join("chromium-profile"), 10000);
        ASSERT_NE(login.find("name=\"Password\""), std::string::npos) << login;
        const std::string login_body = BodyOf(login);
        const auto press_login = [&](const std::string& password) {
            return Browse("login-test.htm",
                          WithScript(login_body, "document.forms[0].Password.value = '" + password +
                                                     "'; document.querySelector('input[value=Login]').click();"));
        };
        // A wrong password: the login page again, saying so.
        const std::string wrong = press_login("not the password");
        EXPECT_NE(wrong.find("The password was wrong."), std::string::npos) << wrong;
        EXPECT_NE(wrong.find("name=\"Password\""), std::string::npos) << wrong;
        // The empty password: the first report form; Login pressed again while logged in: the form.
        const std::string form = press_login("");
        ASSERT_NE(form.find("Submit Report"), std::string::npos) << form;
        const std::string again = press_login("anything");
        EXPECT_NE(again.find("Submit Report"), std::string::npos) << again;
        EXPECT_EQ(again.find("The password was wrong."), std::string::npos) << again;
        // The report of the last day by volume names the capture's machines.
        const std::string report = Browse(
            "form-test.htm", WithScript(BodyOf(form), "document.forms[0].Date.value = '1'; "
                                                      "document.forms[0].Measure.value = '1'; "
                                                      "document.forms[0].MaxRow.value = '0'; "
                                                      "document.querySelector('input[value=\"Submit Report\"]').click();"));
        ASSERT_NE(report.find("<table"), std::string::npos) << report;
        for (const office_lan::Workstation& w : office_lan::OfficeLan().workstations) {
            EXPECT_NE(report.find(w.MachineName()), std::string::npos) << w.MachineName() << "\n" << report;
        }
    }

    // Ctrl-C: everything of the root ends, and the demo says so and shows what it learned.
    const demo_test::DemoOutput stopped = demo.Interrupt(120000);
    EXPECT_EQ(stopped.exit_code, 0) << stopped.out << stopped.err;
    EXPECT_NE(stopped.out.find("The monitor is stopped: vtlsvc, vtlweb and vtlsrv have ended."), std::string::npos)
        << stopped.out;
    EXPECT_FALSE(stopped.Section("Machines (MachineID)").empty()) << stopped.out;
    for (const auto& [pid, name] : running) EXPECT_TRUE(Gone(pid)) << name << " " << pid << " still runs";
    EXPECT_TRUE(ProcessesOfRoot(Root()).empty()) << testing::PrintToString(ProcessesOfRoot(Root()));
}

// Started while another program holds the console port, the demo starts nothing and says why.
TEST_F(ServedDemoTest, a_console_port_held_by_another_program_ends_the_demo_with_a_failure) {
    platform::net::TcpSocket holder;
    ASSERT_EQ(platform::net::TcpSocket::Open(&holder), 0);
    holder.SetReuseAddress();  // connections of an earlier demo may linger closed on the port
    if (holder.Bind(platform::net::AnyAddress(), 16233) != 0 || holder.Listen(1) != 0) {
        GTEST_SKIP() << "port 16233 is held by another program already";
    }
    const demo_test::DemoOutput output = demo_test::RunDemo({"--root", Root(), "--serve"}, scratch_.Path());
    EXPECT_NE(output.exit_code, 0) << output.out << output.err;
    EXPECT_NE(output.err.find("console port 16233 in use"), std::string::npos) << output.err;
    EXPECT_EQ(output.out.find("The monitor is running."), std::string::npos) << output.out;
    EXPECT_TRUE(ProcessesOfRoot(Root()).empty()) << testing::PrintToString(ProcessesOfRoot(Root()));
}

}  // namespace
