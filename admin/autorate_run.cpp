#include "admin/autorate_run.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <span>
#include <string_view>

#include "admin/admin_strings.h"
#include "admin/autorate_request.h"
#include "admin/program_log.h"
#include "admin/request_error_text.h"
#include "dblib/host_log.h"
#include "include/console/console_port.h"
#include "include/console/msg_header.h"
#include "platform/fs/file_system.h"
#include "platform/fs/path.h"
#include "platform/net/winsock_errors.h"
#include "platform/process/program_lookup.h"
#include "platform/profile/profile.h"
#include "platform/ui/wx/message_box.h"
#include "rating/tagwell/tagwell_settings.h"

namespace admin {

namespace {

namespace ui = platform::ui;

constexpr int kWouldBlock = 10035;
constexpr int kConnectionRefused = 10061;
constexpr int kErrorResponseFormat = 12;
constexpr int kErrorDataAfterEnd = 14;
constexpr int kErrorResponseIncomplete = 15;
constexpr char kDone[] = "DONE";
constexpr size_t kDoneSize = 4;
constexpr size_t kDrainChunk = 256;

int AskAutoRate(std::string_view text, ui::UINT style) {
    return ui::MessageBox(text, LoadAdminString(kIdsProgramTitle), style);
}

void TellAutoRate(std::string_view text) { AskAutoRate(text, ui::MB_OK | ui::MB_ICONEXCLAMATION); }

uint32_t LastErrno() { return static_cast<uint32_t>(platform::fs::ErrorFromErrno(errno)); }

// One field of a reply line: the bytes up to one of "=,;:>\n" or a NUL. Nothing when no
// delimiter follows within the data.
struct ReplyField {
    std::string_view text;
    char delimiter = 0;
};
std::optional<ReplyField> NextReplyField(std::string_view data, size_t* pos) {
    for (size_t i = *pos; i < data.size(); ++i) {
        const char c = data[i];
        if (c == '\0' || std::strchr("=,;:>\n", c) != nullptr) {
            ReplyField field{data.substr(*pos, i - *pos), c};
            *pos = i + 1;
            return field;
        }
    }
    return std::nullopt;
}

bool ParseHexField(std::string_view text, uint32_t* value) {
    const char* first = text.data();
    const char* last = text.data() + text.size();
    while (first != last && *first == ' ') ++first;
    const auto [end, error] = std::from_chars(first, last, *value, 16);
    return error == std::errc() && end != first;
}

}  // namespace

AutoRateRun::AutoRateRun(AutoRateHost& host, console::ReportParams request, std::string directory)
    : host_(host),
      request_(std::move(request)),
      directory_(std::move(directory)),
      database_path_(platform::fs::JoinPath(directory_, kRatingsDatabaseFile)),
      next_rating_(ratings_.end()) {}

AutoRateRun::~AutoRateRun() {
    socket_.Close();
    site_list_.close();
    rated_list_.close();
    old_database_.Close();
    new_database_.Close();
    for (const std::string* path : {&site_list_path_, &rated_list_path_, &new_database_path_}) {
        if (!path->empty()) platform::fs::DeleteFile(*path);
    }
    if (stopped_monitor_) host_.StartMonitor();
    // A rating engine still running is left alone: only its handle goes with rating_.
}

bool AutoRateRun::Open() {
    for (std::string* path : {&site_list_path_, &rated_list_path_}) {
        const platform::fs::Error error = platform::fs::CreateTempFile(directory_, "VRA", path);
        if (error != platform::fs::Error::kSuccess) {
            path->clear();
            dblib::LogSystemError(kAutoRateLogSource, __LINE__, static_cast<uint32_t>(error));
        }
    }
    if (!site_list_path_.empty()) site_list_.open(site_list_path_, std::ios::binary | std::ios::trunc);
    if (!site_list_.is_open()) {
        Fail("File Creation failed.");
        return false;
    }
    if (!old_database_.Open(database_path_, false)) {
        dblib::LogSystemError(kAutoRateLogSource, __LINE__, LastErrno());
        Fail("Failed to open database file.");
        return false;
    }
    const std::optional<records::RatingsHeaderCheck> header = old_database_.CheckHeader();
    if (header && *header != records::RatingsHeaderCheck::kGood) {
        Fail("Database file corrupt or wrong version.");
        return false;
    }
    // A new, empty file has no records to keep.
    reading_old_ = header.has_value();
    if (!reading_old_) old_database_.Close();

    host_.SetStatus("Waiting for server to respond.");
    state_ = AutoRateState::kConnecting;
    Connect();
    return !closed_;
}

void AutoRateRun::Fail(const std::string& text) {
    if (closed_) return;
    // Closed before the box: socket events and idle turns that come while it is shown find
    // nothing more to do.
    closed_ = true;
    host_.StopTimer();
    TellAutoRate(text);
    host_.CloseWindow();
}

void AutoRateRun::CloseNow() {
    if (closed_) return;
    closed_ = true;
    host_.StopTimer();
    host_.CloseWindow();
}

void AutoRateRun::FailReply(const std::string& text) {
    // Marked failed before the box: a read or the server's close that comes while it is shown
    // is drained or ends the run quietly.
    failed_ = true;
    TellAutoRate(text);
    Finish();
}

void AutoRateRun::Cancel() {
    if (socket_.Valid()) socket_.Shutdown(platform::net::ShutdownHow::kBoth);
    CloseNow();
}

void AutoRateRun::Connect() {
    for (;;) {
        if (const int error = socket_.Create(); error != 0) {
            LogSocketError(kAutoRateLogSource, __LINE__, error);
            if (AskAutoRate("Socket creation failed.", ui::MB_RETRYCANCEL | ui::MB_ICONEXCLAMATION) == ui::IDRETRY) {
                continue;
            }
            CloseNow();
            return;
        }
        socket_.SetEventHandler([this](long event, int error) { OnSocketEvent(event, error); },
                                ui::FD_CONNECT | ui::FD_READ | ui::FD_WRITE | ui::FD_CLOSE);
        const int error = socket_.Connect("127.0.0.1", console::ConsoleClientPort());
        if (error == 0) {
            OnConnected();
            return;
        }
        if (error == kWouldBlock) return;
        if (error == kConnectionRefused) {
            // The engine is not listening yet: try again at the next tick.
            socket_.Close();
            host_.StartTimer();
            return;
        }
        LogSocketError(kAutoRateLogSource, __LINE__, error);
        if (AskAutoRate("Socket connection failed.", ui::MB_RETRYCANCEL | ui::MB_ICONEXCLAMATION) != ui::IDRETRY) {
            CloseNow();
            return;
        }
    }
}

void AutoRateRun::OnConnected() {
    host_.SetStatus("Requesting site list.");
    state_ = AutoRateState::kSending;
    frame_ = BuildAutoRateFrame(request_, NextAutoRateSequence());
    frame_sent_ = 0;
    SendRest();
}

void AutoRateRun::SendRest() {
    while (frame_sent_ < frame_.size()) {
        size_t sent = 0;
        const int error = socket_.Send(std::span<const uint8_t>(frame_).subspan(frame_sent_), &sent);
        if (error == kWouldBlock) return;  // the write event goes on
        if (error != 0) {
            SocketError(__LINE__, error);
            return;
        }
        frame_sent_ += sent;
    }
    state_ = AutoRateState::kWaitingReply;
    host_.SetStatus("Reading list of sites.");
}

void AutoRateRun::SocketError(int line, int error) {
    LogSocketError(kAutoRateLogSource, line, error);
    if (socket_.Valid()) socket_.Shutdown(platform::net::ShutdownHow::kBoth);
    Fail("Socket error. See log file for details.");
}

void AutoRateRun::OnSocketEvent(long event, int error) {
    if (closed_) return;
    if (error != 0) {
        if (event == ui::FD_CONNECT && error == kConnectionRefused && state_ == AutoRateState::kConnecting) {
            socket_.Close();
            host_.StartTimer();
            return;
        }
        if (finishing_ || failed_) {
            // The error was shown already, or the reply was whole: only the end still matters.
            if (event == ui::FD_CLOSE) OnClose(error);
            return;
        }
        SocketError(__LINE__, error);
        return;
    }
    switch (event) {
        case ui::FD_CONNECT:
            if (state_ == AutoRateState::kConnecting) OnConnected();
            break;
        case ui::FD_WRITE:
            if (state_ == AutoRateState::kSending) {
                SendRest();
            } else if (finishing_ && !done_sent_) {
                SendDone();
            }
            break;
        case ui::FD_READ: OnRead(); break;
        case ui::FD_CLOSE: OnClose(0); break;
        default: break;
    }
}

void AutoRateRun::OnRead() {
    if (failed_) {
        // After a failure the rest is only drained, so that the server's close can arrive.
        uint8_t scrap[kDrainChunk];
        size_t received = 0;
        socket_.Receive(scrap, &received);
        return;
    }
    size_t received = 0;
    const int error = socket_.Receive(std::span<uint8_t>(buffer_ + filled_, sizeof buffer_ - filled_), &received);
    if (error == kWouldBlock) return;
    if (error != 0) {
        LogSocketError(kAutoRateLogSource, __LINE__, error);
        FailReply("Socket error. See log file for details.");
        return;
    }
    filled_ += received;
    ProcessBuffer();
}

bool AutoRateRun::ProcessBuffer() {
    while (filled_ >= console::kMsgHeaderSize && !failed_ && !closed_) {
        console::MsgHeader header;
        console::DecodeMsgHeader(std::span<const uint8_t>(buffer_, filled_), &header);
        if (!console::HasProtocolMagic(header) || header.Length > console::kMaxFrameData) {
            FailReply("Bad data from server.");
            return false;
        }
        const size_t size = console::kMsgHeaderSize + header.Length;
        if (filled_ < size) break;
        if (header.Kind != console::kReplyKind) {
            FailReply("Bad data from server.");
            return false;
        }
        const std::optional<int> error = ProcessFrame(buffer_ + console::kMsgHeaderSize, header.Length);
        std::memmove(buffer_, buffer_ + size, filled_ - size);
        filled_ -= size;
        if (error) {
            ShowRequestError(*error);
            return false;
        }
        if (state_ == AutoRateState::kRating && !finishing_) Finish();
    }
    return true;
}

std::optional<int> AutoRateRun::ProcessFrame(const uint8_t* data, size_t length) {
    const bool in_reply = state_ == AutoRateState::kWaitingReply || state_ == AutoRateState::kReadingEcho ||
                          state_ == AutoRateState::kReadingSites;
    if (length == 0) {
        // The empty frame ends a reply: before the sites were all read it came too early.
        if (in_reply) return kErrorResponseIncomplete;
        return std::nullopt;
    }
    if (state_ == AutoRateState::kRating) return kErrorDataAfterEnd;
    if (!in_reply) return std::nullopt;

    const std::string_view bytes(reinterpret_cast<const char*>(data), length);
    if (bytes.starts_with("Error")) {
        size_t pos = 0;
        const std::optional<ReplyField> word = NextReplyField(bytes, &pos);
        const std::optional<ReplyField> number = word ? NextReplyField(bytes, &pos) : std::nullopt;
        uint32_t value = 0;
        if (!number || !ParseHexField(number->text, &value)) return kErrorResponseFormat;
        return static_cast<int>(value);
    }
    if (state_ == AutoRateState::kWaitingReply) state_ = AutoRateState::kReadingEcho;
    if (state_ == AutoRateState::kReadingEcho) {
        const size_t end = bytes.find('\0');
        return ProcessEcho(bytes.substr(0, end));
    }
    return ProcessSites(bytes);
}

std::optional<int> AutoRateRun::ProcessEcho(std::string_view text) {
    size_t pos = 0;
    if (!echo_read_) {
        console::ReportParams echo = request_;
        const console::ReportParamsScan scan = console::ParseReportParams(text, &echo);
        if (scan.fields != console::kReportParamsFields) return kErrorResponseFormat;
        const console::ReportParams& r = request_;
        if (echo.Flags != r.Flags || echo.Options != r.Options || echo.TrafficKind != r.TrafficKind ||
            echo.TrafficValue != r.TrafficValue || echo.NodeID != r.NodeID || echo.BreakBy != r.BreakBy ||
            echo.SortOrder != r.SortOrder || echo.ColorBy != r.ColorBy || echo.Reserved != r.Reserved ||
            echo.BaseCode != r.BaseCode || echo.BaseDate != r.BaseDate || echo.NodeCount != r.NodeCount) {
            return kErrorResponseFormat;
        }
        // The engine answers with the times it resolved.
        request_.Since = echo.Since;
        request_.Until = echo.Until;
        echo_ids_left_ = echo.NodeCount;
        echo_read_ = true;
        pos = scan.end;
    }
    uint32_t id = 0;
    while (echo_ids_left_ > 0 && console::ParseNodeId(text, &pos, &id)) --echo_ids_left_;
    if (!console::OnlyBlanksFrom(text, pos)) return kErrorResponseFormat;
    if (echo_ids_left_ == 0) state_ = AutoRateState::kReadingSites;
    return std::nullopt;
}

std::optional<int> AutoRateRun::ProcessSites(std::string_view data) {
    size_t pos = 0;
    while (pos < data.size()) {
        if (state_ == AutoRateState::kRating) return kErrorDataAfterEnd;
        if (rows_left_ == 0) {
            // Only the "Sites" line may stand here: it announces the rows that follow.
            if (sites_seen_) return kErrorResponseFormat;
            const std::optional<ReplyField> word = NextReplyField(data, &pos);
            if (!word || !word->text.starts_with("Sites")) return kErrorResponseFormat;
            const std::optional<ReplyField> count = NextReplyField(data, &pos);
            if (!count || !ParseHexField(count->text, &rows_left_)) return kErrorResponseFormat;
            sites_seen_ = true;
            if (rows_left_ == 0) state_ = AutoRateState::kRating;
            continue;
        }
        const size_t nul = data.find('\0', pos);
        const size_t name_end = nul == std::string_view::npos ? data.size() : nul;
        const std::string_view raw = data.substr(pos, name_end - pos);
        pos = nul == std::string_view::npos ? data.size() : nul + 1;
        const std::string site = TrimSiteName(raw);
        if (AutoRateSiteNameAllowed(site)) {
            site_list_ << site << '\n';
            site_list_.flush();
        }
        std::optional<ReplyField> fields[4];
        for (std::optional<ReplyField>& field : fields) {
            field = NextReplyField(data, &pos);
            if (!field) break;
        }
        if (!fields[3]) break;  // the row's fields did not come: nothing counts
        if (!fields[0]->text.empty() && !fields[1]->text.empty() && !fields[3]->text.empty()) {
            if (--rows_left_ == 0) state_ = AutoRateState::kRating;
        }
    }
    return std::nullopt;
}

void AutoRateRun::ShowRequestError(int error) { FailReply("Error loading site list: " + RequestErrorText(error)); }

void AutoRateRun::Finish() {
    if (finishing_ || closed_) return;
    finishing_ = true;
    SendDone();
}

void AutoRateRun::SendDone() {
    while (done_sent_bytes_ < kDoneSize) {
        size_t sent = 0;
        const auto done = std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(kDone), kDoneSize);
        const int error = socket_.Send(done.subspan(done_sent_bytes_), &sent);
        if (error == kWouldBlock) return;
        if (error != 0) {
            LogSocketError(kAutoRateLogSource, __LINE__, error);
            if (failed_) {
                CloseNow();
            } else {
                Fail("Socket error. See log file for details.");
            }
            return;
        }
        done_sent_bytes_ += sent;
    }
    done_sent_ = true;
    // The receiving side stays open: the close event comes once the server's last bytes (its
    // empty frame) were read.
    socket_.Shutdown(platform::net::ShutdownHow::kSend);
}

void AutoRateRun::OnClose(int) {
    switch (state_) {
        case AutoRateState::kSending:
            Fail("Connection to server closed unexpectedly.");
            break;
        case AutoRateState::kWaitingReply:
        case AutoRateState::kReadingEcho:
        case AutoRateState::kReadingSites:
            if (finishing_ || failed_) {
                CloseNow();
            } else {
                Fail("Connection to server closed unexpectedly.");
            }
            break;
        case AutoRateState::kRating:
            if (failed_) {
                CloseNow();
            } else {
                StartRating();
            }
            break;
        default: break;
    }
}

void AutoRateRun::StartRating() {
    socket_.Close();
    site_list_.close();
    host_.SetStatus("Rating sites. This will take some time.");
    platform::profile::Profile config(platform::fs::JoinPath(directory_, "Tagwell.cfg"));
    platform::fs::Error error = config.WriteString(rating::kTagwellSection, "Input File", site_list_path_);
    if (error == platform::fs::Error::kSuccess) {
        error = config.WriteString(rating::kTagwellSection, "Output File", rated_list_path_);
    }
    if (error != platform::fs::Error::kSuccess) {
        dblib::LogSystemError(kAutoRateLogSource, __LINE__, static_cast<uint32_t>(error));
        Fail("File error.");
        return;
    }
    const std::string program =
        rating_program_.empty() ? platform::process::FindBesideRunningProgram("tagwell") : rating_program_;
    const int start = program.empty() ? ENOENT : rating_.Start(program, {});
    if (start != 0) {
        dblib::LogSystemError(kAutoRateLogSource, __LINE__,
                              static_cast<uint32_t>(platform::fs::ErrorFromErrno(start)));
        Fail("Failed to start rating engine.");
        return;
    }
    CheckRating();
}

void AutoRateRun::CheckRating() {
    switch (rating_.Wait(0)) {
        case platform::process::ChildProcess::WaitResult::kTimedOut:
            host_.StartTimer();
            break;
        case platform::process::ChildProcess::WaitResult::kEnded:
            state_ = AutoRateState::kReadingRated;
            if (!reading_old_) OpenRatedList();
            break;
        case platform::process::ChildProcess::WaitResult::kFailed:
            dblib::LogSystemError(kAutoRateLogSource, __LINE__, LastErrno());
            Fail("Windows API error. See log file for details.");
            break;
    }
}

void AutoRateRun::OnTimer() {
    if (closed_) return;
    host_.StopTimer();
    if (state_ == AutoRateState::kConnecting) {
        Connect();
    } else if (state_ == AutoRateState::kRating && rating_.started()) {
        CheckRating();
    }
}

void AutoRateRun::OpenRatedList() {
    rated_list_.open(rated_list_path_, std::ios::binary);
    if (!rated_list_.is_open()) Fail("File error.");
}

bool AutoRateRun::OnIdleStep() {
    if (closed_) return false;
    if (reading_old_) {
        ReadOldRecord();
        return true;
    }
    if (state_ == AutoRateState::kReadingRated && rated_list_.is_open()) return ReadRatedLine();
    if (state_ == AutoRateState::kWritingDatabase) return WriteNextRecord();
    return false;
}

void AutoRateRun::ReadOldRecord() {
    const std::optional<records::SiteRating> record = old_database_.ReadRecord(old_record_);
    if (record) {
        ++old_record_;
        if (AutoRateSiteNameAllowed(record->site)) ratings_[record->site] = record->value;
        return;
    }
    // Reading stops at the first record that cannot be read.
    reading_old_ = false;
    old_database_.Close();
    if (state_ == AutoRateState::kReadingRated) OpenRatedList();
}

bool AutoRateRun::ReadRatedLine() {
    std::string line;
    if (std::getline(rated_list_, line)) {
        int32_t category = 0;
        std::string site;
        if (ParseRatedLine(line, &category, &site) && AutoRateSiteNameAllowed(site)) {
            ratings_[site] = static_cast<uint32_t>(category);
        }
        return true;
    }
    rated_list_.close();
    state_ = AutoRateState::kWritingDatabase;
    host_.SetStatus("Shutting down Vantrel.\nVantrel will restart after database update.");
    host_.StopMonitor();
    stopped_monitor_ = true;
    host_.SetStatus("Creating new database.");
    BeginRewrite();
    return !closed_;
}

void AutoRateRun::BeginRewrite() {
    platform::fs::Error error = platform::fs::CreateTempFile(directory_, "RTC", &new_database_path_);
    if (error != platform::fs::Error::kSuccess) new_database_path_.clear();
    if (error == platform::fs::Error::kSuccess && !new_database_.Open(new_database_path_, true)) {
        error = platform::fs::ErrorFromErrno(errno);
    }
    if (error != platform::fs::Error::kSuccess) {
        dblib::LogSystemError(kAutoRateLogSource, __LINE__, static_cast<uint32_t>(error));
        state_ = AutoRateState::kRewriteFailed;
        Fail("Failed to open database file.");
        return;
    }
    if (!new_database_.WriteHeader(0)) {
        dblib::LogSystemError(kAutoRateLogSource, __LINE__, LastErrno());
        state_ = AutoRateState::kRewriteFailed;
        Fail("File error.");
        return;
    }
    next_rating_ = ratings_.begin();
    new_record_ = 1;
}

bool AutoRateRun::WriteNextRecord() {
    if (next_rating_ != ratings_.end()) {
        const bool written = (!write_check_ || write_check_(new_record_)) &&
                             new_database_.WriteRecord(new_record_, {next_rating_->first, next_rating_->second});
        if (!written) {
            // The old file stays as it was: the new one replaces it only when it is whole.
            dblib::LogSystemError(kAutoRateLogSource, __LINE__, LastErrno());
            state_ = AutoRateState::kRewriteFailed;
            Fail("File error.");
            return false;
        }
        ++new_record_;
        ++next_rating_;
        return true;
    }
    new_database_.Close();
    const platform::fs::Error moved = platform::fs::MoveFile(new_database_path_, database_path_, true);
    if (moved != platform::fs::Error::kSuccess) {
        dblib::LogSystemError(kAutoRateLogSource, __LINE__, static_cast<uint32_t>(moved));
        state_ = AutoRateState::kRewriteFailed;
        Fail("File error.");
        return false;
    }
    new_database_path_.clear();
    state_ = AutoRateState::kFinished;
    host_.SetStatus("Restarting Vantrel.");
    host_.StartMonitor();
    stopped_monitor_ = false;
    host_.SetStatus("AutoRate completed successfully.");
    host_.ShowFinished();
    return false;
}

}  // namespace admin
