#pragma once
// Mail to the administrator: a plain-text message composed from a report file and delivered to
// the [Email] server. Alerts and scheduled reports send their texts this way.
//
// The body is encoded quoted-printable, as its header says: 8-bit bytes and "=" travel as "=XX"
// and long lines are broken softly, so the reader gets the report's text back byte for byte
// whatever its length. Header values taken from the settings or the caller (subject, recipients,
// sender) are refused when they hold a CR or LF, so no value can add header lines. The date,
// the identifier and the encoding are the shared mail texts (common/mail/mail_text.h), at the
// engine's own reading of the time.

#include <string>
#include <string_view>

namespace engine {

// Writes the whole message to `message_file`: the headers, the kind word, and with a report file
// an empty line and the report's lines. False when a file cannot be opened ("Error: open file
// %s" logged) or a header value is refused.
bool ComposeMailMessage(const std::string& message_file, std::string_view recipients,
                        std::string_view subject, std::string_view kind,
                        const std::string& report_file);

// Composes the message in a temporary "msg" file of the engine's temporary directory, sends it
// to `MailServer` on port 25 and deletes the file: 1 delivered, 0 not. kind is "alert" or
// "report"; the report file may be empty (none).
int MailReport(std::string_view recipients, std::string_view subject, std::string_view kind,
               const std::string& report_file);

}  // namespace engine
