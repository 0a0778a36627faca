#pragma once
// What the fuzz targets of the edit controls share: the reader of the input bytes, a check that
// stops the run where an invariant breaks, and the clipboard text the input brings.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/ui/clipboard.h"
#include "platform/ui/ui_types.h"

namespace fuzz_support {

inline void CheckAt(bool condition, int line) {
    if (condition) return;
    std::fprintf(stderr, "check failed at line %d\n", line);
    std::abort();
}

struct EditInputReader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    bool More() const { return at < size; }
    std::uint8_t Byte() { return at < size ? data[at++] : 0; }
    // A text of at most `most` bytes, its length read first.
    std::string Text(std::size_t most) {
        std::string out;
        for (std::size_t n = Byte() % (most + 1); n > 0 && More(); --n) out += static_cast<char>(Byte());
        return out;
    }
};

inline void PutOnClipboard(platform::ui::HWND owner, const std::string& text) {
    if (!platform::ui::OpenClipboard(owner)) return;
    platform::ui::EmptyClipboard();
    platform::ui::SetClipboardText(text);
    platform::ui::CloseClipboard();
}

}  // namespace fuzz_support

#define Check(condition) ::fuzz_support::CheckAt((condition), __LINE__)
