// Fuzzes the NetWare user refresh over the client libraries' double, whose directory tree, file
// servers and connections the input scripts: what the directory lists and reads (names, classes,
// attribute values of any bytes and size, replies in parts of any size) and what the servers say
// of their users' connections. The walk must end, keep only the names of user objects, and store
// no user name longer than its field, and give back every context and buffer.
//
// Input: a byte (the entries per list part, 0 to 7), then steps, each an op byte and its bytes;
// texts are a byte n and n bytes:
//   0 a container object: name, class      1 a user object: name
//   2 another object: name, class, flags   3 an attribute of the last object: name, value
//   4 a file server: name, attached, attachable (bytes)
//   5 the last server maps an NDS name to connection numbers: name, n, n bytes
//   6 a bindery user of the last server: name, n, n connection numbers
//   7 a station of the last server: number, 6 bytes of node address

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine_state.h"
#include "engine/netware/nds_directory.h"
#include "engine/netware/netware_user_map.h"
#include "engine/netware/netware_users.h"
#include "platform/netware/netware_api.h"
#include "tests/engine/names/recording_name_store.h"
#include "tests/platform/netware/netware_double.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

struct Reader {
    const std::uint8_t* at;
    const std::uint8_t* end;
    bool More() const { return at < end; }
    std::uint8_t U8() { return at < end ? *at++ : 0; }
    std::string Text() {
        const std::size_t asked = U8();
        const std::size_t n = std::min<std::size_t>(asked, static_cast<std::size_t>(end - at));
        std::string text(reinterpret_cast<const char*>(at), n);
        at += n;
        return text;
    }
};

const char* const kClasses[] = {"User", "user", "Organization", "Organizational Unit", "Alias", "Queue", "Country"};

std::string ClassOf(Reader& in) {
    const std::uint8_t pick = in.U8();
    return pick < 7 ? kClasses[pick] : in.Text();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    Reader in{data + 1, data + size};
    netware_double::World world;
    world.list_part_size = data[0] % 8;
    while (in.More()) {
        switch (in.U8() % 8) {
            case 0: {
                std::string name = in.Text();
                world.tree.push_back({name, ClassOf(in), platform::netware::kObjectContainer, {}});
                break;
            }
            case 1:
                world.tree.push_back({in.Text(), "User", 0, {}});
                break;
            case 2: {
                std::string name = in.Text();
                std::string base_class = ClassOf(in);
                world.tree.push_back({name, base_class, in.U8(), {}});
                break;
            }
            case 3: {
                std::string name = in.Text();
                std::string value = in.Text();
                if (!world.tree.empty()) world.tree.back().attributes[name] = value;
                break;
            }
            case 4: {
                netware_double::FileServer server;
                server.name = in.Text();
                server.attached = in.U8() & 1;
                server.attachable = in.U8() & 1;
                world.servers.push_back(server);
                break;
            }
            case 5:
            case 6: {
                const bool directory = (in.at[-1] % 8) == 5;
                std::string name = in.Text();
                std::vector<std::uint32_t> numbers;
                for (std::uint8_t n = in.U8() % 8; n > 0; --n) numbers.push_back(in.U8());
                if (world.servers.empty()) break;
                auto& server = world.servers.back();
                if (directory) {
                    server.directory_connections[name] = numbers;
                } else {
                    server.bindery_users.push_back(name);
                    server.bindery_connections[name] = numbers;
                }
                break;
            }
            case 7: {
                netware_double::Station station;
                station.number = in.U8();
                for (auto& b : station.node) b = in.U8();
                if (!world.servers.empty()) world.servers.back().stations.push_back(station);
                break;
            }
        }
    }

    engine::test_names::RecordingNameStore store;
    engine::StopEvent().Reset();
    engine::NetWareUsers().Clear();
    engine::NdsUserList().clear();
    netware_double::Script(world);
    if (engine::InitNetWare() == 1) engine::RefreshNetWareUsers();
    engine::CollectNdsUsers();

    // Names are cut to what the walk keeps; contexts and buffers are all given back.
    for (const std::string& listed : engine::NdsUserList()) Check(listed.size() <= engine::kNdsNameMax);
    for (const auto& node : store.nodes()) Check(node.user.size() <= engine::kNetWareUserNameMax);
    Check(netware_double::LiveBuffers() == 0);
    Check(netware_double::LiveContexts() == 0);

    netware_double::Script({});
    engine::NetWareUsers().Clear();
    engine::NdsUserList().clear();
    return 0;
}
