// Fuzzes the report pages' request texts, which a browser writes (the web extension passes a
// VTLREQUEST field on as it came): the parse of the 18 fields and the node ids, the malformed
// request's log line, the login limits and the template's page, in a machine root of its own
// with small templates and no statistics.
//
// Input: one control byte (bits 0-1 the client: the database password, the global read-only
// access, a user group, or a client not logged in), then the request text. The result is 0, 2
// or 4; a page of result 2 lies in the engine's temporary directory (and is removed again), the
// path of result 4 is dummy.htm, and result 0 leaves no path.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/engine_log.h"
#include "engine/core/engine_settings.h"
#include "engine/core/temp_directory.h"
#include "engine/services/web_login_list.h"
#include "engine/services/web_report_page.h"
#include "include/web_rpc/web_report_rpc.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

constexpr const char* kClients[] = {"admin", "viewer", "group", "stranger"};

struct Machine {
    std::string root;
    std::string program;

    Machine() {
        char pattern[] = "/tmp/vtl-fuzz-web-XXXXXX";
        root = mkdtemp(pattern);
        setenv("VANTREL_ROOT", root.c_str(), 1);
        program = root + "/program";
        std::filesystem::create_directories(program);
        Check(engine::MakeEngineTempDirectory());
        engine::Settings().ProgramDirectory = program;
        engine::Settings().SettingsFile = program + "/vtldata.ini";
        engine::SetEngineLogPath("/dev/null");
        std::ofstream(program + "/vtldata.ini") << "[UserGroups]\r\n7fff0001=\r\n[UserGroup7fff0001]\r\nName=G\r\n";
        std::ofstream(program + "/login.htm") << "<INPUT NAME=\"CmdID\">";
        std::ofstream(program + "/dummy.htm") << "no";
        for (int n = 1; n <= 27; ++n) {
            // Every other template without a whole table.
            std::ofstream(program + "/report" + std::to_string(n) + ".htm")
                << "<P>#subtitle#</P><P>#count#</P>"
                << (n % 2 == 0 ? "<TABLE><TR><TD>#user#</TD></TR><TR><TD>#count#</TD><TD>#user#</TD></TR></TABLE>"
                               : "no table");
        }
        engine::WebLoginList& logins = engine::TheWebLoginList();
        logins.Insert(kClients[0], 0xFFFFFFFF);
        logins.Insert(kClients[1], 0);
        logins.Insert(kClients[2], 0x7FFF0001);
    }
    ~Machine() { std::filesystem::remove_all(root); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Machine machine;
    if (size == 0) return 0;
    const std::string client = kClients[data[0] & 3];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    web_rpc::Page page;
    page.fill('x');
    const std::int32_t result = engine::WebRunRequest(text, page, client);
    const std::string path = web_rpc::PageText(page);
    if (result == web_rpc::kWebResultPage) {
        Check(path.rfind(engine::EngineTempDirectory() + "/vtl", 0) == 0);
        Check(std::filesystem::remove(path));
    } else if (result == web_rpc::kWebResultNoRight) {
        Check(path == machine.program + "/dummy.htm");
    } else {
        Check(result == web_rpc::kWebResultNone && path.empty());
    }
    return 0;
}
