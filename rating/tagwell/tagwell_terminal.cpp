#include "rating/tagwell/tagwell_terminal.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace rating {
namespace {

constexpr unsigned char kEscape = 0x1b;
// A key sequence's bytes follow its Escape at once; a lone Escape is followed by nothing.
constexpr int kSequenceGapMs = 30;

}  // namespace

TagwellTerminal::TagwellTerminal(int input, int output) {
    if (output >= 0 && ::isatty(output) == 1) output_ = output;
    if (input >= 0 && ::isatty(input) == 1 && ::tcgetattr(input, &saved_) == 0) {
        termios raw = saved_;
        raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        raw.c_cc[VMIN] = 0;
        raw.c_cc[VTIME] = 0;
        if (::tcsetattr(input, TCSANOW, &raw) == 0) input_ = input;
    }
}

TagwellTerminal::~TagwellTerminal() {
    if (input_ >= 0) ::tcsetattr(input_, TCSANOW, &saved_);
}

void TagwellTerminal::Write(const char* text, int length) {
    while (length > 0) {
        const ssize_t n = ::write(output_, text, static_cast<std::size_t>(length));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        text += n;
        length -= static_cast<int>(n);
    }
}

void TagwellTerminal::SetTitle() {
    if (output_ < 0) return;
    char text[128];
    const int n = std::snprintf(text, sizeof text, "\033]0;%s\007", kTagwellTitle);
    Write(text, n);
}

void TagwellTerminal::ShowLine(int line) {
    if (output_ < 0) return;
    char text[64];
    // Save the cursor, write at the row's start, put the cursor back.
    const int n = std::snprintf(text, sizeof text, "\0337\rline:%d  \0338", line);
    Write(text, n);
}

void TagwellTerminal::ShowExitWait() {
    if (output_ < 0) return;
    static const char text[] = "\rplease wait while exit";
    Write(text, static_cast<int>(std::strlen(text)));
}

bool TagwellTerminal::EscapePressed() {
    if (input_ < 0) return false;
    bool escape = false;
    unsigned char bytes[64];
    for (;;) {
        const ssize_t n = ::read(input_, bytes, sizeof bytes);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return escape;
        for (ssize_t i = 0; i < n; ++i) {
            if (bytes[i] != kEscape) continue;
            if (i + 1 < n) {
                // Escape Escape: the first was a key of its own.
                if (bytes[i + 1] == kEscape) escape = true;
                continue;
            }
            // The last byte read: a sequence's next bytes would come at once.
            pollfd more{input_, POLLIN, 0};
            if (::poll(&more, 1, kSequenceGapMs) <= 0) escape = true;
        }
    }
}

}  // namespace rating
