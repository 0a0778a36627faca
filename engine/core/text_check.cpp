#include "engine/core/text_check.h"

#include <sys/uio.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

namespace engine {

bool IsReadableText(const char* text, size_t max_chars) {
    if (text == nullptr) return false;
    // Copying through the kernel reports an unreadable page as an error instead of a fault. Read
    // page by page, so a NUL just before an unmapped page is still found.
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    char chunk[4096];
    size_t done = 0;
    while (done <= max_chars) {
        const auto at = reinterpret_cast<uintptr_t>(text + done);
        size_t n = page - at % page;
        if (n > sizeof(chunk)) n = sizeof(chunk);
        if (n > max_chars + 1 - done) n = max_chars + 1 - done;
        iovec local{chunk, n};
        iovec remote{const_cast<char*>(text + done), n};
        if (process_vm_readv(getpid(), &local, 1, &remote, 1, 0) != static_cast<ssize_t>(n)) {
            return false;
        }
        if (std::memchr(chunk, '\0', n) != nullptr) return true;
        done += n;
    }
    return false;
}

}  // namespace engine
