// A scripted stand-in of the engine library's two host exports, loaded by a staged copy of
// vtlsvc in place of libVtlData.so. Like the engine, it makes the program directory the current
// directory when it loads. It reads its script from "standin.script" there and appends what
// happens to "standin.trace":
//   init <result>            VtlServInit's result (0: it cleans up itself and reports the fatal
//                            "Failed to initialize network monitor" before returning)
//   init_delay <ms>          VtlServInit takes this long
//   notify <type> <ms> <text>  a notice from a thread of its own, <ms> after VtlServInit returned
//   once                     the script is removed once read, so a later start runs without it
// QsnVtlDataCleanup joins the notifying threads, as the engine waits for its own: a host that
// blocked a notifying thread until the cleanup would hang here.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "include/vtldata/vtldata.h"
#include "platform/registry/registry.h"
#include "platform/scm/service_manager.h"

namespace {

struct Notice {
    int type;
    int delay_ms;
    std::string text;
};

struct Script {
    int init_result = 1;
    int init_delay_ms = 0;
    std::vector<Notice> notices;
};

std::mutex g_lock;
std::vector<std::thread> g_threads;

void Trace(const std::string& line) {
    std::lock_guard<std::mutex> guard(g_lock);
    std::ofstream out("standin.trace", std::ios::app);
    out << line << '\n';
}

Script ReadScript() {
    Script s;
    std::ifstream in("standin.script");
    std::string line;
    bool once = false;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string what;
        words >> what;
        if (what == "once") once = true;
        if (what == "init") words >> s.init_result;
        if (what == "init_delay") words >> s.init_delay_ms;
        if (what == "notify") {
            Notice n{};
            words >> n.type >> n.delay_ms;
            std::getline(words >> std::ws, n.text);
            s.notices.push_back(n);
        }
    }
    if (once) std::remove("standin.script");
    return s;
}

std::string StateText() {
    platform::scm::ServiceStatus status;
    if (platform::scm::QueryServiceStatus("Vtldbase", &status) != 0) return "?";
    return std::to_string(status.current_state);
}

__attribute__((constructor)) void LoadStandin() {
    platform::registry::Key setup;
    if (platform::registry::Key::Open(platform::registry::kSetupKey, &setup) != platform::fs::Error::kSuccess) return;
    const auto dir = setup.GetString(platform::registry::kProgramDirectoryValue);
    if (dir) (void)!chdir(dir->c_str());
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int32_t VtlServInit(StatusCallback callback) {
    const Script script = ReadScript();
    Trace("init-begin");
    std::this_thread::sleep_for(std::chrono::milliseconds(script.init_delay_ms));
    if (script.init_result == 0) {
        Trace("self-cleanup");
        callback("Failed to initialize network monitor", NotifyFatal);
        Trace("init-end 0");
        return 0;
    }
    for (const Notice& n : script.notices) {
        std::lock_guard<std::mutex> guard(g_lock);
        g_threads.emplace_back([n, callback] {
            std::this_thread::sleep_for(std::chrono::milliseconds(n.delay_ms));
            callback(n.text.c_str(), n.type);
            Trace("notify-returned " + std::to_string(n.type));
        });
    }
    Trace("init-end " + std::to_string(script.init_result));
    return script.init_result;
}

extern "C" __attribute__((visibility("default"))) void QsnVtlDataCleanup(void) {
    // What the manager shows while the engine stops.
    Trace("cleanup state " + StateText());
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> guard(g_lock);
        threads.swap(g_threads);
    }
    for (std::thread& t : threads) t.join();
    Trace("cleanup-end");
}
