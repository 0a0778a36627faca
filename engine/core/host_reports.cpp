#include "engine/core/host_reports.h"

#include <atomic>

#include "engine/core/engine_log.h"
#include "engine/core/engine_state.h"
#include "engine/core/engine_strings.h"

namespace engine {
namespace {

std::atomic<StatusCallback> g_callback{nullptr};

}  // namespace

void RegisterStatusCallback(StatusCallback callback) { g_callback = callback; }

StatusCallback RegisteredStatusCallback() { return g_callback; }

void NotifyHost(const std::string& text, int type) {
    if (type == NotifyFatal || type == NotifyError) StopEvent().Set();
    const std::string& shown = text.empty() ? std::string("Unknown Error") : text;
    if (StatusCallback callback = g_callback.load()) callback(shown.c_str(), type);
    WriteLog(shown);
}

void ReportError(unsigned message_id, int type) {
    NotifyHost(FormatResourceMessage(message_id, 255), type);
}

void ReportDatabaseFileError(unsigned message_id, int type) {
    constexpr size_t kMaxChars = 511;
    std::string text = FormatResourceMessage(message_id, kMaxChars - 1);
    text += ' ';
    text += FormatResourceMessage(kMsgDatabaseFilesUnreadable, kMaxChars - text.size());
    NotifyHost(text, type);
}

}  // namespace engine
