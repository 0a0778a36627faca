#pragma once
// One AutoRate run without a window: it asks the engine for the sites it saw (its own TCP
// connection to the console port on loopback), writes them as the rating engine's site list,
// runs `tagwell` on them, merges the rated list with the ratings file VTLDBASE.RTC and rewrites
// that file while the monitor is stopped. It is a state machine fed from outside: socket events
// (from the GUI thread's loop), ticks of its one 500 ms timer, and idle calls that each do one
// unit of file work. Its window (or a test) is the host: it shows the status, runs the timer,
// closes when the run asks and starts and stops the monitor.
//
// States: 0 connecting (a refused connection retried at each tick), 1 sending the request,
// 2 waiting for the reply, 3 reading the echoed request, 4 reading the site rows, 5 reply
// complete and "DONE" sent, then the rating engine runs (polled at each tick), 6 reading the rated
// list, 7 monitor stopped and the new file being written, 8 finished, 9 the rewrite failed.
//
// The new VTLDBASE.RTC is written to a temporary file beside it and replaces it only once every
// record was written, so a cancel or a failed write leaves the old file whole. The destructor
// closes the socket and the files, deletes the temporary files and starts the monitor again when
// this run stopped it; a rating engine still running is left to end by itself.

#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "include/console/report_params.h"
#include "include/records/ratings_file.h"
#include "platform/process/child_process.h"
#include "platform/ui/async_socket.h"

namespace admin {

class AutoRateHost {
public:
    virtual ~AutoRateHost() = default;
    // The status text (may hold a line feed).
    virtual void SetStatus(const std::string& text) = 0;
    // Timer 1: fires every 500 ms once started, until stopped; each tick calls OnTimer.
    virtual void StartTimer() = 0;
    virtual void StopTimer() = 0;
    // The run is over (failed, or cancelled): the window goes.
    virtual void CloseWindow() = 0;
    // The run has finished: the Cancel button becomes "OK".
    virtual void ShowFinished() = 0;
    virtual void StartMonitor() = 0;
    virtual void StopMonitor() = 0;
};

enum class AutoRateState {
    kConnecting = 0,
    kSending = 1,
    kWaitingReply = 2,
    kReadingEcho = 3,
    kReadingSites = 4,
    kRating = 5,
    kReadingRated = 6,
    kWritingDatabase = 7,
    kFinished = 8,
    kRewriteFailed = 9,
};

inline constexpr int kAutoRateTimerId = 1;
inline constexpr int kAutoRateTimerMs = 500;
inline constexpr size_t kAutoRateBufferSize = 2048;
inline constexpr char kAutoRateLogSource[] = "autorate";
inline constexpr char kRatingsDatabaseFile[] = "VTLDBASE.RTC";

class AutoRateRun {
public:
    // `directory` is the program directory: the temporary files, Tagwell.cfg and VTLDBASE.RTC
    // live there, and it is the current directory the rating engine inherits.
    AutoRateRun(AutoRateHost& host, console::ReportParams request, std::string directory);
    ~AutoRateRun();
    AutoRateRun(const AutoRateRun&) = delete;
    AutoRateRun& operator=(const AutoRateRun&) = delete;

    // The window's opening: the temporary files, the old ratings file, then the connection. False
    // when the run failed at once (the host was told to close).
    bool Open();

    void OnSocketEvent(long event, int error);
    void OnTimer();
    // One unit of idle work; true while more is waiting.
    bool OnIdleStep();
    // Cancel, or OK at the end: the socket is shut down and the window closes.
    void Cancel();

    AutoRateState State() const { return state_; }
    bool Closed() const { return closed_; }
    const std::string& SiteListPath() const { return site_list_path_; }
    const std::string& RatedListPath() const { return rated_list_path_; }
    const console::ReportParams& Request() const { return request_; }

    // The rating engine to run: `tagwell` beside the running program unless set.
    void SetRatingProgram(std::string path) { rating_program_ = std::move(path); }
    // For tests: asked before each record of the new file is written; false fails that write.
    void SetRecordWriteCheck(std::function<bool(uint32_t number)> check) { write_check_ = std::move(check); }

private:
    void Fail(const std::string& text);  // shows the text, closes the window
    // A failure while the reply is read: shows the text and ends the exchange ("DONE").
    void FailReply(const std::string& text);
    void CloseNow();
    void Connect();
    void OnConnected();
    void SendRest();
    void OnRead();
    // Processes whole frames of the buffer; false after a failure.
    bool ProcessBuffer();
    // One reply frame's data: nothing, or the error number the run fails with.
    std::optional<int> ProcessFrame(const uint8_t* data, size_t length);
    std::optional<int> ProcessEcho(std::string_view text);
    std::optional<int> ProcessSites(std::string_view data);
    void ShowRequestError(int error);
    void Finish();
    void SendDone();
    void OnClose(int error);
    void StartRating();
    void CheckRating();
    void OpenRatedList();
    void ReadOldRecord();
    bool ReadRatedLine();
    void BeginRewrite();
    bool WriteNextRecord();
    void SocketError(int line, int error);

    AutoRateHost& host_;
    console::ReportParams request_;
    std::string directory_;
    std::string database_path_;
    std::string rating_program_;
    std::function<bool(uint32_t)> write_check_;

    AutoRateState state_ = AutoRateState::kConnecting;
    bool closed_ = false;
    bool failed_ = false;

    platform::ui::AsyncSocket socket_;
    std::vector<uint8_t> frame_;
    size_t frame_sent_ = 0;
    uint8_t buffer_[kAutoRateBufferSize] = {};
    size_t filled_ = 0;
    bool echo_read_ = false;
    uint32_t echo_ids_left_ = 0;
    uint32_t rows_left_ = 0;
    bool sites_seen_ = false;
    bool finishing_ = false;
    size_t done_sent_bytes_ = 0;
    bool done_sent_ = false;

    std::string site_list_path_;
    std::string rated_list_path_;
    std::string new_database_path_;
    std::ofstream site_list_;
    std::ifstream rated_list_;

    records::RatingsFile old_database_;
    uint32_t old_record_ = 1;
    bool reading_old_ = false;
    records::RatingsFile new_database_;
    uint32_t new_record_ = 1;
    std::map<std::string, uint32_t> ratings_;
    std::map<std::string, uint32_t>::const_iterator next_rating_;
    bool stopped_monitor_ = false;

    platform::process::ChildProcess rating_;
    bool rating_started_ = false;
};

}  // namespace admin
