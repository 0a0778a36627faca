// Fuzzes the console request handlers that read what a peer sends: AddRule, SetRule and
// DeleteRule, GetNodeList, DeleteSchedule, SetCategoryRatings, SetUserGroups, SetNodeInfo,
// GetNextAlert, SaveAlert and SetBandwidth, with the further frames their requests read.
//
// Input: the byte stream of one connection. It is sent over a loopback connection and the
// stream's end shuts the peer's sending side; the first frame is read as the server reads it,
// and its request's handler runs on the connection, reading further frames from the rest and
// replying to the peer, which drops what it gets. The stores work in a folder of their own: the
// settings file is written anew before each input, the rules are kept in memory only.

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/categories/category_table.h"
#include "engine/core/engine_settings.h"
#include "engine/rules/rule_calls.h"
#include "engine/rules/rule_table.h"
#include "engine/services/category_requests.h"
#include "engine/services/console_connection.h"
#include "engine/services/console_request_calls.h"
#include "engine/services/schedule_table_seam.h"
#include "include/console/console_request.h"
#include "include/console/msg_header.h"
#include "platform/net/tcp_socket.h"

namespace {

namespace net = platform::net;

void Check(bool condition) {
    if (!condition) std::abort();
}

// What a peer may send in a fuzz input: enough for many frames, little enough for the sockets to
// hold at once.
constexpr std::size_t kMaxInput = 32 * 1024;

constexpr char kSettings[] =
    "[Categories]\r\n0=Other\r\n1=Shopping\r\n2=News\r\n3=#1\r\n"
    "[Ratings]\r\nDefault=0320\r\n"
    "[UserGroups]\r\n7fff0001=\r\n"
    "[UserGroup7fff0001]\r\nName=Sales\r\nUsers=1,2,\r\nnUsers=2\r\n"
    "[Alert]\r\n1=\r\n[Alert1]\r\nName=Node Usage\r\n";

// The engine's texts the category table needs.
std::optional<std::string_view> CategoryTexts(unsigned id) {
    switch (id) {
    case 32: return "Not Rated;Neutral;Unproductive;Productive";
    case 101: return "Incoming/Outgoing";
    case 102: return "Data/Network Overhead/Error";
    default: return std::nullopt;
    }
}

struct World {
    std::string folder;
    std::string settings;
    net::TcpSocket listener;
    std::uint16_t port = 0;
    engine::CategoryTable categories{CategoryTexts};

    World() {
        char name[] = "/tmp/vtl-fuzz-requests-XXXXXX";
        Check(mkdtemp(name) != nullptr);
        folder = name;
        settings = folder + "/vtldata.ini";
        WriteSettings();
        Check(categories.Load(settings));

        engine::Settings().SettingsFile = settings;
        engine::RuleCalls& rules = engine::RuleCallsSeam();
        rules.SettingsFile = [this] { return folder + "/missing/vtldata.ini"; };
        rules.ResolveCategory = [](std::uint32_t category) { return category; };
        rules.ReportWarning = [](unsigned) {};
        rules.ClearRuleMaskCache = [] {};
        engine::ScheduleTableSeam() = engine::ScheduleTableCalls{
            [](std::uint32_t) {}, [](std::uint32_t, bool) {}, [](std::uint32_t) {}};
        engine::ConsoleRequestCalls& calls = engine::ConsoleRequestSeam();
        calls.SetCategoryRatings = [this](engine::ConsoleConnection& c, std::span<std::uint8_t> data) {
            return engine::SetCategoryRatings(c, data, categories, settings);
        };

        Check(net::TcpSocket::Open(&listener) == 0);
        Check(listener.Bind(net::LoopbackAddress(), 0) == 0);
        Check(listener.Listen(4) == 0);
        Check(listener.LocalPort(&port) == 0);
    }

    ~World() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    void WriteSettings() const {
        std::ofstream out(settings, std::ios::binary | std::ios::trunc);
        out << kSettings;
    }
};

World& TheWorld() {
    static World world;
    return world;
}

bool IsFuzzed(std::uint16_t code) {
    using console::ConsoleRequest;
    switch (static_cast<ConsoleRequest>(code)) {
    case ConsoleRequest::AddRule:
    case ConsoleRequest::SetRule:
    case ConsoleRequest::DeleteRule:
    case ConsoleRequest::GetNodeList:
    case ConsoleRequest::DeleteSchedule:
    case ConsoleRequest::SetCategoryRatings:
    case ConsoleRequest::SetUserGroups:
    case ConsoleRequest::SetNodeInfo:
    case ConsoleRequest::GetNextAlert:
    case ConsoleRequest::SaveAlert:
    case ConsoleRequest::SetBandwidth:
        return true;
    default:
        return false;
    }
}

// The current directory for one input: the user groups are found by a relative name.
class InFolder {
public:
    explicit InFolder(const std::string& folder) : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~InFolder() { std::filesystem::current_path(previous_); }

private:
    std::filesystem::path previous_;
};

void Serve(engine::ConsoleConnection& connection) {
    std::array<std::uint8_t, console::kMaxFrameSize> frame;
    std::size_t size = 0;
    int error = 0;
    if (engine::ReadFirstFrame(connection, frame, &size, &error) != engine::FirstFrame::kRead) return;
    console::MsgHeader header;
    console::DecodeMsgHeader(frame, &header);
    if (header.Kind != console::kRequestKind || header.Length < console::kRequestCodeSize) return;
    const std::uint16_t code = console::LoadU16Be(&frame[console::kMsgHeaderSize]);
    if (!IsFuzzed(code)) return;
    constexpr std::size_t kDataStart = console::kMsgHeaderSize + console::kRequestCodeSize;
    const std::span<std::uint8_t> data = std::span(frame).subspan(kDataStart, size - kDataStart);
    const int result = (*engine::RequestHandler(engine::ConsoleRequestSeam(), code))(connection, data);
    Check(result >= engine::kCloseWithoutReply);
    if (result > 0) engine::SendErrorReply(connection, result);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    World& world = TheWorld();
    const InFolder in_folder(world.folder);
    world.WriteSettings();
    engine::ResetRules();

    net::TcpSocket peer;
    Check(net::TcpSocket::Open(&peer) == 0);
    Check(peer.Connect(net::LoopbackAddress(), world.port, 10000) == 0);
    engine::ConsoleConnection connection;
    Check(world.listener.Accept(&connection.socket) == 0);
    Check(peer.Send(std::span(data, std::min(size, kMaxInput))) == 0);
    peer.Shutdown(net::ShutdownHow::kSend);

    Serve(connection);
    Check(engine::Rules().Count() <= engine::kMaxRules);
    connection.socket.Close();
    return 0;
}
