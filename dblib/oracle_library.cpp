#include "dblib/oracle_library.h"

#include <cstdio>
#include <cstring>
#include <mutex>

#include "dblib/host_log.h"
#include "platform/process/shared_library.h"

namespace dblib {
namespace {

constexpr size_t kMaxMessageText = 512;

struct LoadedLibrary {
    std::mutex mutex;
    platform::process::SharedLibrary library;
    OracleCalls calls;
    bool complete = false;
    int objects = 0;
    unsigned char* message_login = nullptr;
};

LoadedLibrary& Loaded() {
    static LoadedLibrary* loaded = new LoadedLibrary;  // lives as long as the process
    return *loaded;
}

void UnloadLocked(LoadedLibrary& loaded) {
    loaded.calls = OracleCalls{};
    loaded.complete = false;
    loaded.message_login = nullptr;
    loaded.library.Close();
}

}  // namespace

std::string OracleMessageLine(std::string_view message) {
    std::string out;
    std::string_view rest = message;
    while (!rest.empty()) {
        const size_t end = rest.find_first_of("\r\n");
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        const bool pointer = line.find_first_not_of(" ^") == std::string_view::npos;
        if (line.starts_with("LINE ") || pointer) continue;
        while (line.starts_with(' ')) line.remove_prefix(1);
        if (!out.empty()) out += ' ';
        out += line;
    }
    return out;
}

namespace {

template <typename Function>
bool FindCall(platform::process::SharedLibrary& library, const char* name, Function* out) {
    *out = library.FindFunction<Function>(name);
    if (*out != nullptr) return true;
    WriteLog(std::string("Unable to find function ") + name + " from ociw32.dll");
    return false;
}

}  // namespace

bool LoadOracleLibrary() {
    LoadedLibrary& loaded = Loaded();
    std::lock_guard lock(loaded.mutex);
    if (loaded.complete) return true;
    if (!loaded.library.Open(kOracleLibraryFile)) {
        WriteLog("Unable to load oracle library ociw32.dll");
        return false;
    }
    OracleCalls& c = loaded.calls;
    platform::process::SharedLibrary& l = loaded.library;
    // Every name is looked up, so that the log names each one missing.
    bool all = true;
    all &= FindCall(l, "oclose", &c.oclose);
    all &= FindCall(l, "oerhms", &c.oerhms);
    all &= FindCall(l, "oexec", &c.oexec);
    all &= FindCall(l, "ofetch", &c.ofetch);
    all &= FindCall(l, "opinit", &c.opinit);
    all &= FindCall(l, "olog", &c.olog);
    all &= FindCall(l, "ologof", &c.ologof);
    all &= FindCall(l, "oopen", &c.oopen);
    all &= FindCall(l, "oparse", &c.oparse);
    all &= FindCall(l, "obndra", &c.obndra);
    all &= FindCall(l, "obndrn", &c.obndrn);
    all &= FindCall(l, "odefin", &c.odefin);
    all &= FindCall(l, "ocon", &c.ocon);
    if (!all) {
        UnloadLocked(loaded);
        return false;
    }
    loaded.complete = true;
    return true;
}

void UnloadOracleLibrary() {
    LoadedLibrary& loaded = Loaded();
    std::lock_guard lock(loaded.mutex);
    UnloadLocked(loaded);
}

const OracleCalls& Oci() { return Loaded().calls; }

void AddOracleDatabaseObject() {
    LoadedLibrary& loaded = Loaded();
    std::lock_guard lock(loaded.mutex);
    ++loaded.objects;
}

void RemoveOracleDatabaseObject() {
    LoadedLibrary& loaded = Loaded();
    std::lock_guard lock(loaded.mutex);
    if (loaded.objects > 0) --loaded.objects;
    if (loaded.objects == 0) UnloadLocked(loaded);
}

void SetOracleMessageLogin(unsigned char* login_area) {
    LoadedLibrary& loaded = Loaded();
    std::lock_guard lock(loaded.mutex);
    loaded.message_login = login_area;
}

void ForgetOracleMessageLogin(const unsigned char* login_area) {
    LoadedLibrary& loaded = Loaded();
    std::lock_guard lock(loaded.mutex);
    if (loaded.message_login == login_area) loaded.message_login = nullptr;
}

std::string OracleFunctionName(int code) {
    switch (code) {
        case 2: return "OSQL";
        case 4: return "OEXEC, OEXN";
        case 6: return "OBIND";
        case 8: return "ODEFIN";
        case 10: return "ODSRBN";
        case 12: return "OFETCH, OFEN";
        case 14: return "OOPEN";
        case 16: return "OCLOSE";
        case 22: return "ODSC";
        case 24: return "ONAME";
        case 26: return "OSQL3";
        case 28: return "OBNDRV";
        case 30: return "OBNDRN";
        case 34: return "OOPT";
        case 52: return "OCAN";
        case 54: return "OPARSE";
        case 56: return "OEXFET";
        case 58: return "OFLNG";
        case 60: return "ODESCR";
        case 62: return "OBNDRA";
        default: return "not used";
    }
}

int OracleFunctionCode(const unsigned char* area) {
    return area != nullptr ? area[platform::oci::kFunctionCodeOffset] : 0;
}

uint16_t OracleReturnCode(const unsigned char* area) {
    uint16_t code = 0;
    if (area != nullptr) std::memcpy(&code, area + platform::oci::kReturnCodeOffset, sizeof code);
    return code;
}

uint32_t OracleRowsProcessed(const unsigned char* area) {
    uint32_t rows = 0;
    if (area != nullptr) std::memcpy(&rows, area + platform::oci::kRowsProcessedOffset, sizeof rows);
    return rows;
}

void LogOracleError(const unsigned char* area, const char* source, int line) {
    const int function = OracleFunctionCode(area);
    const bool named = source != nullptr && *source != '\0';
    std::string text;
    if (named) text = std::string(source) + " line " + std::to_string(line) + " : ";
    text += "ORACLE error";
    if (function != 0) text += " when processing OCI function " + OracleFunctionName(function);
    WriteLog(text);

    LoadedLibrary& loaded = Loaded();
    unsigned char* login = nullptr;
    decltype(&::oerhms) message = nullptr;
    {
        std::lock_guard lock(loaded.mutex);
        login = loaded.message_login;
        message = loaded.calls.oerhms;
    }
    if (login == nullptr || message == nullptr) return;
    unsigned char buffer[kMaxMessageText + 1] = {};
    message(login, static_cast<int16_t>(OracleReturnCode(area)), buffer, kMaxMessageText);
    WriteLog(OracleMessageLine(reinterpret_cast<const char*>(buffer)));
}

}  // namespace dblib
