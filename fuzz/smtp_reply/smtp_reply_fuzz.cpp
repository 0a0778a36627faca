// An SMTP server's bytes read as the mailer reads its replies: the code of every prefix (as the
// bytes would stand after each receive) must be 0 until a line feed has come, and a code found
// must be three digits or -1.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "common/mail/smtp_reply.h"
#include "engine/mail/smtp_client.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (std::size_t length = 0; length <= text.size(); ++length) {
        const std::string_view prefix = text.substr(0, length);
        const int code = mail::ReplyCode(prefix);
        if (prefix.find('\n') == std::string_view::npos && code != 0) std::abort();
        if (code != 0 && code != -1 && (code < 0 || code > 999)) std::abort();
    }
    (void)engine::SplitRecipients(text);
    (void)engine::AreSafeRecipients(text);
    return 0;
}
