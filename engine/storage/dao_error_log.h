#pragma once
// How database failures reach the engine log, and the error that the wrapper's value and item
// helpers throw.

#include <exception>
#include <string>

#include "platform/dao/dao_error.h"

namespace engine {

using HRESULT = platform::dao::HRESULT;

// The COM error of a failed value or item helper: its code and the error information the failing
// call left (Source and Description, empty when it left none).
class ComError : public std::exception {
public:
    // Takes the calling thread's error information.
    explicit ComError(HRESULT code);
    ComError(HRESULT code, std::string source, std::string description);

    HRESULT Error() const { return code_; }
    // The message text of the code: the layer's description, else "IDispatch error #%d" for
    // codes above 0x80040200 up to 0x8004FFFF, else "Unknown error 0x%0lX".
    std::string ErrorMessage() const;
    const std::string& Source() const { return source_; }
    const std::string& Description() const { return description_; }
    const char* what() const noexcept override { return "database error"; }

private:
    HRESULT code_;
    std::string source_;
    std::string description_;
};

// The description of the calling thread's current error information, at most 255 bytes with
// its terminating NUL, into `buffer` (256 bytes); false when there is none. Taking it clears it.
bool GetDaoErrorDescription(char* buffer);

// One engine-log line: "%s line %d : %s (0x%08X)" with the description of the thread's error
// information, or "%s line %d : DAO error 0x%08X" without one.
void LogDaoError(const char* source, int line, HRESULT code);

// Two engine-log lines: "%s line %d : %s (0x%08X)" with the error's message text, then
// "=Com error from %s %s" with its Source and Description.
void LogComError(const char* source, int line, const ComError& error);

// The engine log's one line; the engine points the module log hook at its WriteLog.
void WriteDaoLogLine(const std::string& text);

}  // namespace engine
