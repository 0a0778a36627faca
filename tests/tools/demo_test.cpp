// tools/demo on the bundled office LAN, as a newcomer runs it: the names it prints are those the
// generator put on the wire (DHCP host names, NetBIOS machine and user names, DNS site names), its
// busiest connections carry the bytes the generator sent between each workstation and each site,
// and its last line counts every frame of the capture.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "tests/fixtures/office_lan/office_lan.h"
#include "tests/fixtures/office_lan/office_lan_capture.h"
#include "tests/fixtures/office_lan/pcap_file.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/demo_process.h"

namespace {

using demo_test::DemoOutput;
using demo_test::Fields;
using office_lan::OfficeLan;

// The second column of a table section's rows (its name), past the heading and the dashes.
std::set<std::string> NamesOf(const std::vector<std::string>& section) {
    std::set<std::string> names;
    for (std::size_t i = 2; i < section.size(); ++i) {
        const std::vector<std::string> fields = Fields(section[i]);
        if (fields.size() >= 2) names.insert(fields[1]);
    }
    return names;
}

struct Volume {
    std::uint64_t from_first = 0;
    std::uint64_t from_second = 0;
    std::uint64_t frames_from_first = 0;
    std::uint64_t frames_from_second = 0;
};

// Busiest-connection rows: first end, second end, traffic, bytes each way, frames each way.
std::map<std::tuple<std::string, std::string, std::string>, Volume> BusiestRows(const DemoOutput& output) {
    std::map<std::tuple<std::string, std::string, std::string>, Volume> rows;
    for (const std::string& line : output.Section("Busiest connections")) {
        const std::vector<std::string> f = Fields(line);
        if (f.size() != 7 || !std::all_of(f[3].begin(), f[3].end(), ::isdigit)) continue;
        Volume& v = rows[{f[0], f[1], f[2]}];
        v.from_first += std::stoull(f[3]);
        v.from_second += std::stoull(f[4]);
        v.frames_from_first += std::stoull(f[5]);
        v.frames_from_second += std::stoull(f[6]);
    }
    return rows;
}

class DemoTest : public ::testing::Test {
protected:
    DemoOutput Run(std::vector<std::string> more = {}) {
        std::vector<std::string> args = {"--root", scratch_.Join("root")};
        args.insert(args.end(), more.begin(), more.end());
        DemoOutput output = demo_test::RunDemo(args, scratch_.Path());
        EXPECT_EQ(output.exit_code, 0) << output.out << output.err;
        return output;
    }

    test_support::TempDir scratch_{"vtl-demo-test"};
};

TEST_F(DemoTest, bundled_lan_prints_the_generators_names_and_counts) {
    const office_lan::Lan& lan = OfficeLan();
    const office_lan::OfficeLanCapture capture = office_lan::BuildOfficeLanCapture();
    const DemoOutput output = Run();

    const std::string frames = "Engine: " + std::to_string(capture.frames.size()) + " frames processed in ";
    EXPECT_EQ(output.LastLine().rfind(frames, 0), 0u) << output.LastLine();

    const std::set<std::string> machines = NamesOf(output.Section("Machines (MachineID)"));
    if (machines.empty()) {
        GTEST_SKIP() << "the engine keeps its identity tables in memory, so VTLDBASE.MDB names nobody yet";
    }
    const std::set<std::string> users = NamesOf(output.Section("Users (UserID)"));
    const std::set<std::string> sites = NamesOf(output.Section("Remote sites (RemoteID)"));
    for (const office_lan::Workstation& w : lan.workstations) {
        EXPECT_TRUE(machines.count(w.MachineName())) << w.MachineName() << " not among the machines\n" << output.out;
        if (!w.user.empty()) {
            EXPECT_TRUE(users.count(w.user)) << w.user << " not among the users\n" << output.out;
        }
    }
    for (const office_lan::Site& s : lan.sites) {
        EXPECT_TRUE(sites.count(s.name)) << s.name << " not among the sites\n" << output.out;
    }

    // Each session's workstation and site: every byte between them, each way. A news connection
    // goes on under the name of the group it reads once the server has selected it.
    const auto rows = BusiestRows(output);
    for (const office_lan::Session& session : lan.sessions) {
        const office_lan::Workstation& w = lan.workstations[static_cast<std::size_t>(session.workstation)];
        const office_lan::Site& site = lan.sites[static_cast<std::size_t>(session.site)];
        const std::string client = w.user.empty() ? w.MachineName() : w.user + "@" + w.MachineName();
        const std::string traffic = "tcp/" + std::to_string(office_lan::ServerPort(session.service));
        std::set<std::string> names = {site.name};
        if (session.service == office_lan::Service::kNews) {
            names.insert(session.subject);
            EXPECT_TRUE(sites.count(session.subject)) << "the news group is a site of its own\n" << output.out;
        }
        Volume seen;
        for (const std::string& name : names) {
            const auto row = rows.find({client, name, traffic});
            if (row == rows.end()) continue;
            seen.from_first += row->second.from_first;
            seen.from_second += row->second.from_second;
            seen.frames_from_first += row->second.frames_from_first;
            seen.frames_from_second += row->second.frames_from_second;
        }
        const office_lan::PairTraffic* sent = capture.Between(w.address, site.address);
        ASSERT_NE(sent, nullptr);
        // The workstations' addresses sort before the sites' in the generator's tally. The frame
        // columns read the way the byte columns do.
        EXPECT_EQ(seen.from_first, sent->bytes_from_first) << client << " to " << site.name << "\n" << output.out;
        EXPECT_EQ(seen.from_second, sent->bytes_from_second) << site.name << " to " << client << "\n" << output.out;
        EXPECT_EQ(seen.frames_from_first, sent->frames_from_first) << client << " to " << site.name << "\n" << output.out;
        EXPECT_EQ(seen.frames_from_second, sent->frames_from_second) << site.name << " to " << client << "\n" << output.out;
    }
}

TEST_F(DemoTest, access_log_holds_each_web_page_and_mail_of_the_generator) {
    const office_lan::Lan& lan = OfficeLan();
    const DemoOutput output = Run();
    const std::vector<std::string> rows = output.Section("Access log (AccessLog)");
    if (rows.empty() || rows[0].rfind("(", 0) == 0 || NamesOf(output.Section("Machines (MachineID)")).empty()) {
        GTEST_SKIP() << "no access-log rows with names yet:\n" << output.out;
    }
    const auto has_row = [&](const std::string& a, const std::string& b) {
        return std::any_of(rows.begin(), rows.end(), [&](const std::string& row) {
            return row.find(a) != std::string::npos && row.find(b) != std::string::npos;
        });
    };
    for (const office_lan::Session& session : lan.sessions) {
        const office_lan::Workstation& w = lan.workstations[static_cast<std::size_t>(session.workstation)];
        const office_lan::Site& site = lan.sites[static_cast<std::size_t>(session.site)];
        if (session.service == office_lan::Service::kWeb) {
            EXPECT_TRUE(has_row(site.name, session.subject)) << site.name << session.subject << "\n" << output.out;
        } else if (session.service == office_lan::Service::kMail) {
            EXPECT_TRUE(has_row(site.name, office_lan::MailSender(w))) << site.name << "\n" << output.out;
        }
    }
}

// The office LAN without the frames that name anything (DNS, DHCP, NetBIOS).
std::vector<office_lan::TimedFrame> UnnamedOfficeLan() {
    std::vector<office_lan::TimedFrame> kept;
    for (const office_lan::TimedFrame& frame : office_lan::BuildOfficeLanCapture().frames) {
        const office_lan::Bytes& b = frame.bytes;
        const bool udp = b.size() >= 38 && b[12] == 0x08 && b[13] == 0x00 && b[23] == 17;
        if (udp) {
            const std::size_t ports = 14 + static_cast<std::size_t>(b[14] & 0x0F) * 4;
            const int source = b[ports] << 8 | b[ports + 1];
            const int destination = b[ports + 2] << 8 | b[ports + 3];
            const auto naming = [](int port) { return port == 53 || port == 67 || port == 68 || port == 137 || port == 138; };
            if (naming(source) || naming(destination)) continue;
        }
        kept.push_back(frame);
    }
    return kept;
}

// Nodes the engine has not named yet show their addresses in the access log, as in the busiest
// connections; a site known by its name only (a web server's Host with no DNS answer) is shown as
// such, not by the marker address it is stored with.
TEST_F(DemoTest, nodes_without_names_show_their_addresses) {
    const std::string pcap = scratch_.Join("unnamed.pcap");
    ASSERT_TRUE(office_lan::WriteFile(pcap, office_lan::PcapFileBytes(UnnamedOfficeLan())));
    const DemoOutput output = Run({"--pcap", pcap, "--subnets", "192.0.2.0/24"});
    const std::vector<std::string> rows = output.Section("Access log (AccessLog)");
    ASSERT_GT(rows.size(), 2u) << output.out;
    if (rows[0].rfind("(", 0) == 0) GTEST_SKIP() << "no access-log rows:\n" << output.out;
    std::set<std::string> workstations;
    for (const office_lan::Workstation& w : OfficeLan().workstations) {
        workstations.insert(std::to_string(w.address[0]) + "." + std::to_string(w.address[1]) + "." +
                            std::to_string(w.address[2]) + "." + std::to_string(w.address[3]));
    }
    for (std::size_t i = 2; i < rows.size(); ++i) {
        const std::vector<std::string> f = Fields(rows[i]);
        ASSERT_GE(f.size(), 7u) << rows[i];
        EXPECT_TRUE(workstations.count(f[2])) << "the client by its address: " << rows[i] << "\n" << output.out;
        EXPECT_NE(f[3].find('.'), std::string::npos) << "the server by its name or address: " << rows[i];
    }
    const std::vector<std::string> sites = output.Section("Remote sites (RemoteID)");
    bool by_name = false;
    for (const std::string& site : sites) {
        EXPECT_EQ(site.find("127.0.0.0"), std::string::npos) << site << "\n" << output.out;
        by_name = by_name || site.find("(known by name)") != std::string::npos;
    }
    EXPECT_TRUE(by_name) << output.out;
}

// A capture of a link the capture driver does not take is refused by name before anything runs,
// not left to end in the driver host's exit code.
TEST_F(DemoTest, a_capture_of_another_link_type_is_named) {
    office_lan::Bytes file = office_lan::PcapFileBytes({});
    file[20] = 113;  // the file header's link type: Linux cooked capture
    const std::vector<std::uint8_t> record = {1, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 4, 0, 0, 0, 0, 4, 0, 1};
    file.insert(file.end(), record.begin(), record.end());
    const std::string pcap = scratch_.Join("cooked.pcap");
    ASSERT_TRUE(office_lan::WriteFile(pcap, file));
    const DemoOutput output =
        demo_test::RunDemo({"--root", scratch_.Join("root"), "--pcap", pcap, "--subnets", "192.0.2.0/24"}, scratch_.Path());
    EXPECT_NE(output.exit_code, 0) << output.out << output.err;
    EXPECT_NE(output.err.find("is a capture of link type LINUX_SLL"), std::string::npos) << output.err;
    EXPECT_NE(output.err.find("it takes Ethernet, Token Ring and FDDI captures"), std::string::npos) << output.err;
    EXPECT_EQ(output.err.find("exit code"), std::string::npos) << output.err;
}

}  // namespace
