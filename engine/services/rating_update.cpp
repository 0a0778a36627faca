#include "engine/services/rating_update.h"

#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>

#include "engine/categories/category_table.h"
#include "engine/core/engine_log.h"
#include "engine/core/engine_settings.h"
#include "engine/core/engine_state.h"
#include "engine/core/engine_threads.h"
#include "engine/core/program_directory.h"
#include "engine/core/temp_directory.h"
#include "engine/core/time_now.h"
#include "engine/ratings/site_ratings.h"
#include "engine/rules/rule_masks.h"
#include "engine/services/profile_numbers.h"
#include "include/records/ratings_file.h"
#include "platform/fs/file.h"
#include "platform/fs/file_system.h"
#include "platform/fs/path.h"
#include "platform/net/host_resolution.h"
#include "platform/net/tcp_socket.h"
#include "platform/net/winsock_errors.h"
#include "platform/profile/profile.h"
#include "platform/runtime/event.h"
#include "platform/runtime/thread.h"
#include "platform/runtime/waitable.h"
#include "platform/unzip/unzip_archive.h"
#include "rating/http_client/http_client.h"

namespace engine {
namespace {

namespace fs = platform::fs;
namespace net = platform::net;
namespace rt = platform::runtime;

constexpr char kUnit[] = "rtgupdate";
constexpr char kSection[] = "Ratings";
constexpr int kCountedAttempts = 5;
constexpr uint32_t kRetryWaitMs = 100 * 1000;
// How long a receive waits for the server between stop checks, and in all: a server that says
// nothing for two minutes has failed the attempt (one update runs at a time, so a silent server
// must not hold it for good).
constexpr uint32_t kReceiveSliceMs = 250;
constexpr uint32_t kReceiveSilenceMs = 120 * 1000;
// A connect cannot be cut short by the stop event: it is kept short, and the engine's stop waits
// for the update at most kStopWaitMs.
constexpr uint32_t kConnectTimeoutMs = 20 * 1000;
constexpr uint32_t kStopWaitMs = 30 * 1000;
constexpr size_t kServerChars = 259;

enum : unsigned {
    kMsgClosedEarly = 82,
    kMsgInvalidResponse = 83,
    kMsgInvalidRequest = 85,
    kMsgNoServer = 86,
};

std::string ReadServer() {
    const platform::profile::Profile settings(EngineSettingsPath());
    std::string server = settings.GetString(kSection, "Server", "");
    if (server.size() > kServerChars) server.resize(kServerChars);
    return server;
}

void WriteServer(std::string_view server) {
    platform::profile::Profile settings(EngineSettingsPath());
    const fs::Error error = settings.WriteString(kSection, "Server", server);
    if (!fs::Succeeded(error)) LogSystemError(kUnit, __LINE__, fs::ErrorCode(error));
}

// LastUpdate and NextUpdate as the engine holds them: read at load, updated after each answer.
std::mutex& TimesMutex() {
    static std::mutex mutex;
    return mutex;
}

// The update thread, when one was started.
struct UpdateThread {
    std::mutex mutex;
    rt::Thread thread;
};

UpdateThread& TheUpdateThread() {
    static UpdateThread* state = new UpdateThread;  // outlives the engine's threads at exit
    return *state;
}

// How a receive ended: bytes came, the server closed, the stop event was set, or a socket error
// or a silence too long.
enum class ReceiveEnd { kData, kClosed, kStopped, kFailed };

// Some bytes (at most buffer.size()) into `buffer`, waiting in slices so that the stop event is
// tested after every receive.
ReceiveEnd ReceiveSome(const net::TcpSocket& socket, std::span<uint8_t> buffer, size_t* received, int* error) {
    uint32_t silent_ms = 0;
    for (;;) {
        *received = 0;
        const int code = socket.Receive(buffer, kReceiveSliceMs, received);
        if (StopEvent().IsSet()) return ReceiveEnd::kStopped;
        if (code == net::kWsaEtimedout) {
            silent_ms += kReceiveSliceMs;
            if (silent_ms < kReceiveSilenceMs) continue;
        }
        if (code != 0) {
            *error = code;
            return ReceiveEnd::kFailed;
        }
        return *received == 0 ? ReceiveEnd::kClosed : ReceiveEnd::kData;
    }
}

// The attempt's result for a receive that ended without data; false when it ended so.
bool ReceiveEnded(ReceiveEnd end, int error, RatingUpdateStatus& status) {
    switch (end) {
        case ReceiveEnd::kData:
            return false;
        case ReceiveEnd::kClosed:
            LogResourceString(kMsgClosedEarly);
            status.result = kUpdateClosedEarly;
            break;
        case ReceiveEnd::kStopped:
            status.result = 0;
            break;
        case ReceiveEnd::kFailed:
            LogSystemError(kUnit, __LINE__, error);
            status.result = kUpdateNetworkFailed;
            break;
    }
    return true;
}

// The TCP path's reply header into `status`; false when the attempt ends here (result set, or
// the stop event).
bool ReceiveReplyHeader(const net::TcpSocket& socket, RatingUpdateStatus& status) {
    RatingReplyHeader header;
    std::array<uint8_t, 512> buffer{};
    for (;;) {
        const size_t wanted = std::min(header.Wanted(), buffer.size());
        size_t received = 0;
        int error = 0;
        const ReceiveEnd end = ReceiveSome(socket, std::span(buffer).first(wanted), &received, &error);
        if (ReceiveEnded(end, error, status)) return false;
        switch (header.Add(std::span(buffer).first(received))) {
            case RatingReplyHeader::Step::kMore:
                continue;
            case RatingReplyHeader::Step::kInvalid:
                LogResourceString(kMsgInvalidResponse);
                status.result = kUpdateInvalidReply;
                return false;
            case RatingReplyHeader::Step::kDone:
                status = header.Status();
                return true;
        }
    }
}

// The file of a result-1 TCP reply into "~rtg.tmp" of the program directory; false with the
// result set when it did not arrive whole.
bool ReceiveRatingsFile(const net::TcpSocket& socket, RatingUpdateStatus& status, const std::string& path) {
    fs::File file;
    const fs::Error opened =
        file.Open(path, fs::Access::kWrite, fs::Share::kNone, fs::Disposition::kCreateAlways);
    if (!fs::Succeeded(opened)) {
        LogSystemError(kUnit, __LINE__, fs::ErrorCode(opened));
        status.result = kUpdateWriteFailed;
        return false;
    }
    std::array<uint8_t, kRatingFilePieceSize> piece{};
    uint32_t left = status.file_size;
    while (left > 0) {
        size_t received = 0;
        int error = 0;
        const ReceiveEnd end =
            ReceiveSome(socket, std::span(piece).first(std::min<size_t>(left, piece.size())), &received, &error);
        if (ReceiveEnded(end, error, status)) return false;
        size_t written = 0;
        const fs::Error wrote = file.Write(piece.data(), received, &written);
        if (!fs::Succeeded(wrote) || written != received) {
            LogSystemError(kUnit, __LINE__, fs::Succeeded(wrote) ? 28 : fs::ErrorCode(wrote));
            status.result = kUpdateWriteFailed;
            return false;
        }
        left -= static_cast<uint32_t>(received);
    }
    file.Close();
    return true;
}

RatingUpdateStatus RunOverTcp() {
    RatingUpdateStatus status;
    uint32_t last_update = 0;
    {
        std::lock_guard lock(TimesMutex());
        last_update = Settings().RatingsLastUpdate;
    }
    const auto request = EncodeRatingUpdateRequest(last_update, RatingUpdateOption());

    net::TcpSocket socket;
    if (const int error = net::TcpSocket::Open(&socket); error != 0) {
        LogSystemError(kUnit, __LINE__, error);
        status.result = kUpdateNetworkFailed;
        return status;
    }
    const std::string server = ReadServer();
    if (server.empty()) {
        LogResourceString(kMsgNoServer);
        status.result = kUpdateNetworkFailed;
        return status;
    }
    const int32_t port = ReadProfileLong(kSection, "Port", 80);
    uint32_t address = 0;
    if (const int error = net::ResolveServerAddress(server, &address); error != 0) {
        LogSystemError(kUnit, __LINE__, error);
        status.result = kUpdateNetworkFailed;
        return status;
    }
    if (const int error = socket.Connect(address, static_cast<uint16_t>(port), kConnectTimeoutMs); error != 0) {
        LogSystemError(kUnit, __LINE__, error);
        status.result = kUpdateNetworkFailed;
        return status;
    }
    if (const int error = socket.Send(request); error != 0) {
        LogSystemError(kUnit, __LINE__, error);
        status.result = kUpdateNetworkFailed;
        return status;
    }
    if (!ReceiveReplyHeader(socket, status)) return status;
    if (status.result == kUpdateNewFile) {
        const std::string temp = fs::JoinPath(EngineProgramDirectory(), "~rtg.tmp");
        if (ReceiveRatingsFile(socket, status, temp)) {
            socket.Close();
            const uint32_t failed = ReplaceRatingsFile(temp);
            if (failed != 0) {
                status.result = failed;
            } else {
                WriteLog("Loaded new ratings file\n");
            }
        } else {
            fs::DeleteFile(temp);
        }
    }
    return status;
}

RatingUpdateStatus RunOverHttp() {
    RatingUpdateStatus status;
    const std::string server = ReadServer();
    if (server.empty()) {
        LogResourceString(kMsgNoServer);
        status.result = kUpdateNetworkFailed;
        return status;
    }
    uint32_t last_update = 0;
    {
        std::lock_guard lock(TimesMutex());
        last_update = Settings().RatingsLastUpdate;
    }
    const std::string url = "http://" + server + "/cgi-bin/rtghttp.dll?Submit=Update&LastUpdate=" +
                            std::to_string(last_update) + "&Option=" + std::to_string(RatingUpdateOption());
    const std::string directory = EngineTempDirectory();
    const std::string archive = fs::JoinPath(directory, "~rtg.zip");

    // The engine's stop trips the download, so a server that holds it does not hold the stop.
    rating::HttpCancel cancel;
    rt::Event done(rt::ResetMode::kManual);
    rt::Thread watcher = StartEngineThread([&] {
        if (rt::WaitAny({&StopEvent(), &done}, rt::kInfinite).Signaled(0)) cancel.Cancel();
    });
    rating::HttpOptions options;
    options.cancel = &cancel;
    options.receive_timeout_ms = kReceiveSilenceMs;
    rating::HeaderMap headers;
    const int fetched = rating::HttpGetToFile(url, archive, &headers, options);
    done.Set();
    watcher.Join();
    if (!fetched) {
        fs::DeleteFile(archive);
        status.result = kUpdateNetworkFailed;
        return status;
    }

    if (const auto found = headers.find("Result"); found != headers.end()) {
        status.result = static_cast<uint32_t>(TextToLong(found->second));
    }
    if (status.result == kUpdateNewFile) {
        WriteLog("Download ratings file done");
    } else {
        fs::DeleteFile(archive);
    }
    if (const auto found = headers.find("NextUpdate"); found != headers.end()) {
        status.next_update = static_cast<uint32_t>(TextToLong(found->second));
    }
    if (const auto found = headers.find("RtgServer"); found != headers.end()) {
        // The name goes into the next URL and the settings file: only a server name is taken.
        if (IsRatingServerName(found->second)) {
            WriteServer(found->second);
        } else {
            WriteLog("Rating update: server name refused: " + found->second.substr(0, 64));
        }
    }
    if (status.result != kUpdateNewFile) return status;

    // The archive is extracted into a folder of this update's own, so none of its entries can
    // land anywhere else.
    std::string folder_template = fs::JoinPath(directory, "~rtgXXXXXX");
    const char* folder = ::mkdtemp(folder_template.data());
    std::string unzip_error;
    if (folder == nullptr || !platform::unzip::UnzipArchive(archive, folder, &unzip_error)) {
        WriteLog("Unzipping ratings file failed");
        if (!unzip_error.empty()) WriteLog("Rating update: " + unzip_error.substr(0, 255));
        status.result = kUpdateUnzipFailed;
    } else {
        WriteLog("Loading new ratings file");
        // The fs layer finds the extracted vtldbase.rtg in whatever case the archive named it;
        // a missing one is a failed copy (9).
        if (const uint32_t failed = ReplaceRatingsFile(fs::JoinPath(folder, "vtldbase.rtg")); failed != 0) {
            status.result = failed;
        }
    }
    fs::DeleteFile(archive);
    if (folder != nullptr) {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    return status;
}

}  // namespace

uint32_t RatingUpdateOption() {
    const auto option = static_cast<uint32_t>(ReadProfileLong(kSection, "DBOption", 0));
    return option | (static_cast<uint32_t>(EngineCategoryTable().Version()) << 8);
}

platform::fs::Error CopyBesideAndRename(const std::string& new_file, const std::string& rtg_path) {
    const std::string beside = rtg_path + ".new";
    fs::Error error = fs::CopyFile(new_file, beside, true);
    if (fs::Succeeded(error)) error = fs::MoveFile(beside, rtg_path, true);
    if (!fs::Succeeded(error)) fs::DeleteFile(beside);
    return error;
}

RatingsFileReplaceStep& RatingsFileReplace() {
    static RatingsFileReplaceStep step = CopyBesideAndRename;
    return step;
}

uint32_t ReplaceRatingsFile(const std::string& new_file) {
    // Nothing is touched until the new file reads as a good ratings file.
    if (!fs::FileExists(new_file)) {
        LogSystemError(kUnit, __LINE__, 2);
        return kUpdateWriteFailed;
    }
    {
        records::RatingsFile candidate;
        const bool opened = candidate.Open(new_file, false);
        const std::optional<records::RatingsHeaderCheck> check =
            opened ? candidate.CheckHeader() : std::nullopt;
        candidate.Close();
        if (!check || *check != records::RatingsHeaderCheck::kGood) {
            LogResourceString(kMsgInvalidResponse);
            fs::DeleteFile(new_file);
            return kUpdateInvalidReply;
        }
    }

    const std::string database = fs::JoinPath(EngineProgramDirectory(), "VTLDBASE");
    uint32_t result = 0;
    SiteRatings& ratings = Ratings();
    ratings.LockRatings();
    const bool loaded = ratings.ReloadAfter(database, [&] {
        const fs::Error error = RatingsFileReplace()(new_file, database + ".RTG");
        if (fs::Succeeded(error)) {
            fs::DeleteFile(new_file);
        } else {
            // The file in place is the previous one, whole: it is loaded again.
            LogSystemError(kUnit, __LINE__, fs::ErrorCode(error));
            result = kUpdateWriteFailed;
        }
    });
    if (!loaded) WriteLog("Rating update: the ratings files could not be loaded again");
    // Lookups wait until the masks agree with the new ratings.
    UpdateRuleMasks();
    ratings.UnlockRatings();
    return result;
}

RatingUpdateStatus RunRatingUpdate() {
    return ReadProfileLong(kSection, "UseHTTP", 0) != 0 ? RunOverHttp() : RunOverTcp();
}

void RatingUpdateThread() {
    if (StopEvent().IsSet()) return;
    int counted = 0;
    bool first = true;
    while (counted < kCountedAttempts) {
        if (!first && rt::SleepOrStop(StopEvent(), kRetryWaitMs)) return;
        first = false;
        const RatingUpdateStatus status = RunRatingUpdate();
        if (StopEvent().IsSet()) return;
        if (status.result == kUpdateNewFile || status.result == kUpdateNoChange) {
            WriteLog(status.result == kUpdateNewFile ? "Rating update: complete" : "Rating update: no change");
            {
                std::lock_guard lock(TimesMutex());
                if (status.result == kUpdateNewFile) {
                    Settings().RatingsLastUpdate = GetTimeNow();
                    WriteProfileUInt(kSection, "LastUpdate", Settings().RatingsLastUpdate);
                }
                Settings().RatingsNextUpdate = status.next_update;
                WriteProfileLong(kSection, "NextUpdate", static_cast<int32_t>(status.next_update));
            }
            if (status.server_address != 0) WriteServer(DottedAddressText(status.server_address));
            return;
        }
        if (status.result == kUpdateInvalidRequest) LogResourceString(kMsgInvalidRequest);
        if (status.result != kUpdateTryAgain) ++counted;
    }
}

void StartRatingUpdate() {
    if (ReadProfileLong(kSection, "Enable Updates", 0) == 0) return;
    {
        std::lock_guard lock(TimesMutex());
        const uint32_t next = Settings().RatingsNextUpdate;
        if (next == 0xFFFFFFFFu || next >= GetTimeNow()) return;
    }
    UpdateThread& state = TheUpdateThread();
    std::lock_guard lock(state.mutex);
    if (state.thread.Valid()) {
        if (!state.thread.HasEnded()) return;  // one update at a time
        state.thread.Join();
    }
    state.thread = StartEngineThread(RatingUpdateThread);
}

void StopRatingUpdate() {
    UpdateThread& state = TheUpdateThread();
    std::lock_guard lock(state.mutex);
    if (!state.thread.Valid()) return;
    if (!state.thread.Join(kStopWaitMs)) AbandonEngineThread(state.thread);
    state.thread = rt::Thread();
}

bool RatingUpdateRunning() {
    UpdateThread& state = TheUpdateThread();
    std::lock_guard lock(state.mutex);
    return state.thread.Valid() && !state.thread.HasEnded();
}

}  // namespace engine
