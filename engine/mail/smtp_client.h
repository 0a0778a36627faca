#pragma once
// The engine's small SMTP client: one message file delivered to a list of recipients with HELO,
// MAIL FROM, RCPT TO, DATA and QUIT, without authentication or extensions. Mail goes out on the
// thread that runs alerts and schedules, one delivery at a time.
//
// Every wait for a reply is limited (kSmtpReplyWaitMs) and ends as soon as the engine's stop
// event is set, so a server that never answers holds neither that thread nor the engine's stop.
// Replies are read with the shared mail::ReplyCode (common/mail/smtp_reply.h).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

inline constexpr std::uint16_t kSmtpPort = 25;
inline constexpr std::uint32_t kSmtpReplyWaitMs = 60000;

// Dialogue states of one delivery.
enum SmtpState : int {
    kAwaitGreeting = 1,
    kAwaitHelo = 2,
    kAwaitRecipient = 3,   // the reply to MAIL FROM, or to a RCPT TO with more recipients to send
    kAwaitLastRecipient = 4,
    kAwaitData = 5,
    kAwaitMessageEnd = 6,
    kAwaitQuit = 7,
    kSmtpFinished = 8,
};

// The recipient list split at commas and blanks, empty items skipped.
std::vector<std::string> SplitRecipients(std::string_view recipients);

// Whether a text may stand in a header line or an SMTP command: no CR and no LF.
bool IsSafeHeaderText(std::string_view text);
// Whether every recipient of the list may stand in "RCPT TO:<...>": no "<", ">" and no control
// character.
bool AreSafeRecipients(std::string_view recipients);

// Delivers the message file (lines ended by a line feed) to the server (a dotted address or a
// host name whose first IPv4 address is taken) on `port`: 1 when the server accepted the message,
// 0 otherwise, and then, in *failure when given, why: the name not resolved, the connection
// refused or not answered, or the command and the server's reply that ended the dialogue ("the
// mail server mail.example.org answered RCPT TO:<a@example.org> with "550 no such user""). A
// sender or recipient list that could inject lines is refused before any connection.
int SendMail(std::string_view server, std::string_view sender, std::string_view recipients,
             const std::string& message_file, std::uint16_t port, std::string* failure = nullptr);

}  // namespace engine
