#pragma once
// The rating engine's terminal, when it is run by hand: the window title, the number of the line
// being rated written at the start of the cursor's row, and Escape read without waiting. Started
// by the administration program it has no terminal, and none of this happens.

#include <termios.h>

namespace rating {

inline constexpr char kTagwellTitle[] = "Vantrel category rating engine (press escape key to exit)";

class TagwellTerminal {
public:
    // `input` and `output` are descriptors (-1: none); each is used only when it is a terminal.
    // The input terminal is switched to non-canonical reads without echo until destruction.
    TagwellTerminal(int input, int output);
    ~TagwellTerminal();
    TagwellTerminal(const TagwellTerminal&) = delete;
    TagwellTerminal& operator=(const TagwellTerminal&) = delete;

    bool has_input() const { return input_ >= 0; }
    bool has_output() const { return output_ >= 0; }

    void SetTitle();
    // "line:%d  " at the start of the cursor's row, the cursor left where it was.
    void ShowLine(int line);
    // "please wait while exit" at the start of the cursor's row.
    void ShowExitWait();
    // Reads every pending byte; true when they held a lone Escape (one that starts no key
    // sequence).
    bool EscapePressed();

private:
    void Write(const char* text, int length);

    int input_ = -1;
    int output_ = -1;
    termios saved_{};
};

}  // namespace rating
