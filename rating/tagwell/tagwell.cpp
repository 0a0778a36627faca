#include "rating/tagwell/tagwell.h"

#include <atomic>
#include <cstdarg>
#include <memory>
#include <vector>

#include "platform/log/log_file.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/event.h"
#include "platform/runtime/thread.h"
#include "rating/http_client/http_cancel.h"
#include "rating/http_client/http_proxy.h"
#include "rating/keywords/category_table.h"
#include "rating/keywords/keyword_list.h"
#include "rating/keywords/rule_lines.h"
#include "rating/tagwell/page_text.h"
#include "rating/tagwell/tagwell_settings.h"
#include "rating/tagwell/tagwell_terminal.h"
#include "rating/tagwell/text_helpers.h"
#include "rating/time_text/time_text.h"

namespace rating {
namespace {

using platform::runtime::Event;
using platform::runtime::ResetMode;
using platform::runtime::Thread;

constexpr int kSiteLineSize = 255;
constexpr std::uint32_t kEventWaitMs = 5000;
constexpr int kShutdownLimitSeconds = 120;

std::int64_t NowSeconds() {
    return platform::runtime::CurrentClock()->Monotonic() / platform::runtime::kTicksPerSecond;
}

// What a worker thread shares with the main thread. The worker writes `result` and then
// `finished`; the main thread reads them once `finished` is set. A stopped worker's late result
// goes nowhere: the slot has let go of it.
struct WorkerRun {
    std::string host;
    std::atomic<int> result{0};
    std::atomic<bool> fetched{false};
    std::atomic<bool> finished{false};
    HttpCancel cancel;
};

// A worker slot. Free: no `thread` and no `host`; busy: both, the run not finished; finished:
// the run finished, its result waiting to be written.
struct MYTHREAD {
    std::string host;
    int result = 0;
    std::shared_ptr<WorkerRun> thread;
    Thread handle;
    int line = 0;
    std::int64_t started = 0;

    bool Free() const { return thread == nullptr && host.empty(); }
    bool Busy() const { return thread != nullptr && !thread->finished.load(std::memory_order_acquire); }
    bool Finished() const { return thread != nullptr && thread->finished.load(std::memory_order_acquire); }
};

void RateWorker(const std::shared_ptr<WorkerRun>& run, Event* event, std::string cache_file) {
    PageTextOptions options;
    options.cancel = &run->cancel;
    options.cache_file = std::move(cache_file);
    bool fetched = false;
    options.fetched = &fetched;
    run->result.store(GetPageText(run->host, options), std::memory_order_relaxed);
    run->fetched.store(fetched, std::memory_order_relaxed);
    run->finished.store(true, std::memory_order_release);
    event->Set();
}

class Tagwell {
public:
    explicit Tagwell(const TagwellEnvironment& environment)
        : env_(environment),
          settings_(ReadTagwellSettings(environment.directory)),
          log_(settings_.log_file, platform::log::LineForm::kTextOnly),
          terminal_(environment.terminal_input, environment.terminal_output) {}

    int Run();

private:
    void LogMessage(const char* format, ...) __attribute__((format(printf, 2, 3)));
    bool StartUp();
    void MainLoop();
    // Hands a line to a slot; true when another free slot follows, so the next line is read at
    // once.
    bool HandOut(int line, const std::string& host);
    void WaitForSlot();
    void Collect();
    int StopOverdue(int limit_seconds);
    void StopWorker(MYTHREAD& slot);
    void WriteRated(int category, const std::string& host);
    // The log line of a host whose home page could not be fetched: it gets no rated line.
    void LogUnreached(int line, const std::string& host);
    void ShutDown();

    const TagwellEnvironment env_;
    const TagwellSettings settings_;
    platform::log::LogFile log_;
    TagwellTerminal terminal_;
    std::unique_ptr<Event> event_;
    std::vector<MYTHREAD> slots_;
    // Stopped workers, joined before the run ends.
    std::vector<Thread> stopped_;
    std::FILE* site_list_ = nullptr;
    std::FILE* rated_list_ = nullptr;
    bool escape_ = false;
    bool loaded_ = false;
};

void Tagwell::LogMessage(const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    const std::string line = TimeToText(platform::runtime::SystemTimeAsUnixSeconds()) + ":" + text;
    const bool written = log_.WriteLine(line);
    if (env_.console != nullptr) {
        if (!written) std::fprintf(env_.console, "Can't open file %s\n", settings_.log_file.c_str());
        std::fprintf(env_.console, "%s\n", text);
        std::fflush(env_.console);
    }
}

bool Tagwell::StartUp() {
    if (settings_.num_thread > 1) {
        slots_.resize(static_cast<std::size_t>(settings_.num_thread));
        event_ = std::make_unique<Event>(ResetMode::kManual, false);
    }
    if (!settings_.proxy_server.empty() && HttpSetProxy(settings_.proxy_server, settings_.proxy_port) == 0) {
        LogMessage("Warning: unable to set proxy option");
    }
    site_list_ = OpenNamedFile(settings_.input_file, "r");
    if (site_list_ == nullptr) {
        LogMessage("Can't open file %s", settings_.input_file.c_str());
        return false;
    }
    rated_list_ = OpenNamedFile(settings_.output_file, "a+");
    if (rated_list_ == nullptr) {
        LogMessage("Can't open file %s", settings_.output_file.c_str());
        return false;
    }
    terminal_.SetTitle();
    return true;
}

void Tagwell::WriteRated(int category, const std::string& host) {
    if (category <= 0) return;
    std::fprintf(rated_list_, "%3d=%s\n", category, host.c_str());
    std::fflush(rated_list_);
}

void Tagwell::LogUnreached(int line, const std::string& host) {
    LogMessage("line %d skipped: the home page of %s could not be fetched", line, host.c_str());
}

void Tagwell::MainLoop() {
    const std::string cache_file = settings_.cache != 0 ? settings_.settings_file : std::string();
    char buffer[kSiteLineSize + 1];
    int j = 0;
    for (;;) {
        bool too_long = false;
        const int read = ReadTextLine(site_list_, buffer, kSiteLineSize, &too_long);
        if (read == 0 && !too_long) break;
        ++j;
        if (settings_.line_start > 0 && j < settings_.line_start) continue;
        if (settings_.line_end > 0 && j > settings_.line_end) break;
        // A line too long for a host name is skipped; the list goes on.
        if (too_long) {
            LogMessage("line %d skipped: %d characters or more", j, kSiteLineSize);
            continue;
        }
        if (buffer[0] == ';' || buffer[0] == '#') continue;
        std::string host = buffer;
        const std::size_t equals = host.find('=');
        if (equals != std::string::npos) host.erase(0, equals + 1);

        WriteIntSetting(kStateSection, "Line Current", static_cast<unsigned>(j), settings_.settings_file);
        terminal_.ShowLine(j);
        if (slots_.empty()) {
            PageTextOptions options;
            options.cache_file = cache_file;
            bool fetched = false;
            options.fetched = &fetched;
            WriteRated(GetPageText(host, options), host);
            if (!fetched) LogUnreached(j, host);
        } else if (HandOut(j, host)) {
            continue;
        }
        if (terminal_.EscapePressed()) {
            escape_ = true;
            break;
        }
    }
}

bool Tagwell::HandOut(int line, const std::string& host) {
    const std::string cache_file = settings_.cache != 0 ? settings_.settings_file : std::string();
    for (;;) {
        std::size_t index = 0;
        while (index < slots_.size() && !slots_[index].Free()) ++index;
        if (index < slots_.size()) {
            MYTHREAD& slot = slots_[index];
            auto run = std::make_shared<WorkerRun>();
            run->host = host;
            Event* event = event_.get();
            const std::int64_t started = NowSeconds();
            Thread handle = Thread::Start([run, event, cache_file] { RateWorker(run, event, cache_file); });
            if (!handle.Valid()) {
                // The slot stays free; the host gets no line.
                LogMessage("thread start failed on line %d: %s", line, host.c_str());
                return false;
            }
            slot.line = line;
            slot.started = started;
            slot.host = host;
            slot.result = 0;
            slot.thread = std::move(run);
            slot.handle = std::move(handle);
            bool another_free = false;
            for (std::size_t k = index + 1; k < slots_.size(); ++k) another_free = another_free || slots_[k].Free();
            if (another_free) return true;
            WaitForSlot();
            return false;
        }
        LogMessage("warning: should not happen");
        if (event_->Wait(kEventWaitMs)) {
            event_->Reset();
            Collect();
        } else {
            StopOverdue(settings_.wait_seconds);
        }
    }
}

void Tagwell::WaitForSlot() {
    for (;;) {
        if (event_->Wait(kEventWaitMs)) {
            event_->Reset();
            Collect();
            return;
        }
        if (StopOverdue(settings_.wait_seconds) > 0) return;
    }
}

void Tagwell::Collect() {
    for (MYTHREAD& slot : slots_) {
        if (!slot.Finished()) continue;
        slot.handle.Join();
        slot.result = slot.thread->result.load(std::memory_order_relaxed);
        WriteRated(slot.result, slot.host);
        if (!slot.thread->fetched.load(std::memory_order_relaxed)) LogUnreached(slot.line, slot.host);
        slot.handle = Thread();
        slot.thread.reset();
        slot.host.clear();
    }
}

int Tagwell::StopOverdue(int limit_seconds) {
    int stopped = 0;
    const std::int64_t now = NowSeconds();
    for (MYTHREAD& slot : slots_) {
        if (!slot.Busy() || now - slot.started <= limit_seconds) continue;
        StopWorker(slot);
        ++stopped;
    }
    return stopped;
}

void Tagwell::StopWorker(MYTHREAD& slot) {
    // No thread is killed: its fetch is tripped, it ends on its own and is joined at the end.
    slot.thread->cancel.Cancel();
    LogMessage("terminate on line %d: %s", slot.line, slot.host.c_str());
    stopped_.push_back(std::move(slot.handle));
    slot.handle = Thread();
    slot.thread.reset();
    slot.host.clear();
}

void Tagwell::ShutDown() {
    if (!slots_.empty()) {
        for (;;) {
            if (escape_) terminal_.ShowExitWait();
            // Nothing left to wait for: no worker runs and no result waits.
            bool pending = false;
            for (const MYTHREAD& slot : slots_) pending = pending || !slot.Free();
            if (!pending) break;
            event_->Wait(kEventWaitMs);
            // Reset before collecting: a worker that finishes meanwhile sets it again.
            event_->Reset();
            Collect();
            bool busy = false;
            for (const MYTHREAD& slot : slots_) busy = busy || slot.Busy();
            if (!busy) break;
            StopOverdue(kShutdownLimitSeconds);
        }
    }
    for (Thread& thread : stopped_) thread.Join();
    stopped_.clear();
    if (loaded_) UnloadTagwelline();
    if (site_list_ != nullptr) std::fclose(site_list_);
    if (rated_list_ != nullptr) std::fclose(rated_list_);
    site_list_ = rated_list_ = nullptr;
    LogMessage("end");
    slots_.clear();
    event_.reset();
    HttpSetProxy({}, 0);
}

int Tagwell::Run() {
    int exit_code = 0;
    if (!StartUp()) {
        exit_code = 1;
    } else {
        LogMessage("start");
        loaded_ = true;
        if (LoadTagwelline(settings_.category_file, settings_.keyword_file) != 0) {
            MainLoop();
        } else {
            LogMessage("LoadTagwelline failed");
        }
    }
    ShutDown();
    return exit_code;
}

}  // namespace

int LoadTagwelline(const std::string& category_file, const std::string& keyword_file) {
    UnloadTagwelline();
    if (LoadCategoryFile(category_file) != 0 && LoadKeywordFile(keyword_file) != 0) return 1;
    UnloadTagwelline();
    return 0;
}

void UnloadTagwelline() {
    ClearKeywords();
    ClearCategories();
}

int RunTagwell(const TagwellEnvironment& environment) {
    Tagwell tagwell(environment);
    return tagwell.Run();
}

}  // namespace rating
