#include "common/mail/smtp_reply.h"

namespace mail {

int ReplyCode(std::string_view text) {
    std::size_t line = 0;
    for (;;) {
        const std::size_t end = text.find('\n', line);
        if (end == std::string_view::npos) return 0;
        if (end - line >= 4 && text[line + 3] == '-') {
            line = end + 1;
            continue;
        }
        if (end - line < 3) return -1;
        int code = 0;
        for (std::size_t i = line; i < line + 3; ++i) {
            if (text[i] < '0' || text[i] > '9') return -1;
            code = code * 10 + (text[i] - '0');
        }
        return code;
    }
}

}  // namespace mail
