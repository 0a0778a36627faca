#include "engine/mail/smtp_client.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "common/mail/smtp_reply.h"
#include "engine/core/engine_state.h"
#include "platform/net/host_resolution.h"
#include "platform/net/tcp_socket.h"
#include "platform/net/winsock_errors.h"

namespace engine {
namespace {

using platform::net::TcpSocket;

// A receive waits in slices so that the stop event is seen within one of them.
constexpr std::uint32_t kReceiveSliceMs = 250;
constexpr std::size_t kReceiveSize = 1000;
constexpr std::size_t kMaxHeloName = 64;
constexpr int kWsaTimedOut = 10060;
// A server's reply text goes into the engine log: at most this much of it.
constexpr std::size_t kMaxLoggedReply = 200;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string HeloName() {
    char name[256] = {};
    if (::gethostname(name, sizeof(name) - 1) != 0 || name[0] == '\0') return "hostname";
    std::string text(name);
    if (text.size() > kMaxHeloName) text.resize(kMaxHeloName);
    return text;
}

// A server's line as the log may hold it: control characters made "?", cut to a bound.
std::string LoggedText(std::string_view line) {
    std::string text(line.substr(0, kMaxLoggedReply));
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
    for (char& c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) c = '?';
    }
    return text;
}

// The last line of a whole reply (continued lines skipped), without its line end.
std::string_view LastReplyLine(std::string_view text) {
    std::size_t line = 0;
    for (;;) {
        const std::size_t end = text.find('\n', line);
        if (end == std::string_view::npos) return text.substr(line);
        if (end - line >= 4 && text[line + 3] == '-') {
            line = end + 1;
            continue;
        }
        return text.substr(line, end - line);
    }
}

// The state of one delivery.
class SmtpSession {
public:
    SmtpSession(std::string server, std::string sender, std::vector<std::string> recipients,
                std::string message_file)
        : server_(std::move(server)),
          sender_(std::move(sender)),
          recipients_(std::move(recipients)),
          message_file_(std::move(message_file)) {}

    int Run(std::uint32_t address, std::uint16_t port) {
        if (const int error = TcpSocket::Open(&socket_); error != 0) return Fail("no socket", error);
        if (const int error = socket_.Bind(platform::net::AnyAddress(), 0); error != 0) {
            return Fail("no local address", error);
        }
        if (const int error = socket_.Connect(address, port, kSmtpReplyWaitMs); error != 0) {
            const std::string where = "the mail server " + server_ + " port " + std::to_string(port);
            if (error == platform::net::kWsaEconnrefused) return Fail(where + " refused the connection");
            if (error == kWsaTimedOut) return Fail(where + " did not answer");
            return Fail("cannot connect to " + where, error);
        }
        helo_ = HeloName();
        while (state_ != kSmtpFinished) {
            const int code = NextReply();
            if (code == 0) {
                state_ = kSmtpFinished;
                break;
            }
            Step(code);
        }
        socket_.Close();
        return delivered_ ? 1 : 0;
    }

    // Why the message was not delivered; empty when it was.
    std::string failure() const { return delivered_ ? std::string() : failure_; }

private:
    int Fail(std::string why, int error = 0) {
        if (failure_.empty()) {
            failure_ = std::move(why);
            if (error != 0) failure_ += " (error " + std::to_string(error) + ")";
        }
        return 0;
    }

    // The code of the next whole reply; 0 when the peer closed, an error or the time-out ended
    // the wait, or the stop event was set.
    int NextReply() {
        std::uint32_t waited = 0;
        std::uint8_t buffer[kReceiveSize];
        for (;;) {
            if (const int code = mail::ReplyCode(pending_); code != 0) {
                last_reply_ = LoggedText(LastReplyLine(pending_));
                pending_.clear();
                return code;
            }
            // Every complete line held is a continued line: only the unfinished one is kept.
            if (const std::size_t end = pending_.rfind('\n'); end != std::string::npos) {
                pending_.erase(0, end + 1);
            }
            if (pending_.size() >= kReceiveSize) return Fail("the mail server sent a line longer than any reply");
            if (StopEvent().IsSet()) return Fail("the engine stopped before the mail server answered");
            if (waited >= kSmtpReplyWaitMs) return Fail("the mail server " + server_ + " sent no reply in time");
            std::size_t received = 0;
            const int error = socket_.Receive(buffer, kReceiveSliceMs, &received);
            if (error == kWsaTimedOut) {
                waited += kReceiveSliceMs;
                continue;
            }
            if (error != 0) return Fail("the connection to the mail server " + server_ + " failed", error);
            if (received == 0) return Fail("the mail server " + server_ + " closed the connection");
            pending_.append(reinterpret_cast<const char*>(buffer), received);
        }
    }

    bool SendText(const std::string& text) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
        if (const int error = socket_.Send({bytes, text.size()}); error != 0) {
            Fail("sending to the mail server " + server_ + " failed", error);
            return false;
        }
        return true;
    }

    bool SendNextRecipient() {
        last_command_ = "RCPT TO:<" + recipients_[next_recipient_] + ">";
        const bool ok = SendText("RCPT TO:<" + recipients_[next_recipient_] + ">\r\n");
        ++next_recipient_;
        state_ = next_recipient_ < recipients_.size() ? kAwaitRecipient : kAwaitLastRecipient;
        return ok;
    }

    // The message file's lines with bit 7 cleared, a leading dot doubled and CR LF, then the end
    // mark. Lines of any length are carried.
    bool SendMessage() {
        std::ifstream in(message_file_, std::ios::binary);
        if (!in) {
            Fail("cannot read the message file " + message_file_);
            return false;
        }
        std::string line;
        std::string out;
        while (std::getline(in, line)) {
            out.clear();
            if (!line.empty() && line[0] == '.') out += '.';
            for (const char c : line) out += static_cast<char>(static_cast<unsigned char>(c) & 0x7F);
            out += "\r\n";
            if (!SendText(out)) return false;
        }
        return SendText(".\r\n");
    }

    void Step(int code) {
        bool ok = true;
        switch (state_) {
        case kAwaitGreeting:
            if (code != 220) break;
            state_ = kAwaitHelo;
            last_command_ = "HELO";
            ok = SendText("HELO " + helo_ + "\r\n");
            return Check(ok);
        case kAwaitHelo:
            if (code != 250) break;
            last_command_ = "MAIL FROM";
            ok = SendText("MAIL FROM:<" + sender_ + ">\r\n");
            state_ = recipients_.empty() ? kSmtpFinished : kAwaitRecipient;
            if (recipients_.empty()) Fail("the recipient list names nobody");
            return Check(ok);
        case kAwaitRecipient:
            // 550 refuses the recipient just sent; the reply to MAIL FROM is never one of those.
            if (code == 250 && next_recipient_ > 0) ++accepted_;
            if (code != 250 && !(code == 550 && next_recipient_ > 0)) break;
            return Check(SendNextRecipient());
        case kAwaitLastRecipient:
            if (code == 250) ++accepted_;
            if (code != 250 && !(code == 550 && accepted_ > 0)) break;
            state_ = kAwaitData;
            last_command_ = "DATA";
            return Check(SendText("DATA\r\n"));
        case kAwaitData:
            if (code != 354) break;
            state_ = kAwaitMessageEnd;
            last_command_ = "the message";
            return Check(SendMessage());
        case kAwaitMessageEnd:
            if (code != 250) break;
            delivered_ = true;
            state_ = kAwaitQuit;
            return Check(SendText("QUIT\r\n"));
        case kAwaitQuit:
            state_ = kSmtpFinished;  // delivered: whatever the server says to QUIT
            return;
        default:
            break;
        }
        // A reply the dialogue does not go on from: the server's own words say why.
        Fail("the mail server " + server_ + " answered " + last_command_ + " with \"" + last_reply_ + "\"");
        state_ = kSmtpFinished;
    }

    void Check(bool sent) {
        if (!sent) state_ = kSmtpFinished;
    }

    TcpSocket socket_;
    int state_ = kAwaitGreeting;
    std::string server_;
    std::string sender_;
    std::vector<std::string> recipients_;
    std::string message_file_;
    std::string helo_;
    std::string pending_;
    std::string last_command_ = "the connection";  // what the next reply answers, for the log
    std::string last_reply_;    // the last line of the last whole reply, fit for the log
    std::string failure_;
    std::size_t next_recipient_ = 0;
    std::size_t accepted_ = 0;
    bool delivered_ = false;
};

}  // namespace

std::vector<std::string> SplitRecipients(std::string_view recipients) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < recipients.size()) {
        while (i < recipients.size() && (recipients[i] == ',' || IsBlank(recipients[i]))) ++i;
        const std::size_t start = i;
        while (i < recipients.size() && recipients[i] != ',' && !IsBlank(recipients[i])) ++i;
        if (i > start) out.emplace_back(recipients.substr(start, i - start));
    }
    return out;
}

bool IsSafeHeaderText(std::string_view text) {
    return text.find_first_of("\r\n") == std::string_view::npos;
}

bool AreSafeRecipients(std::string_view recipients) {
    for (const char c : recipients) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '<' || c == '>' || u == 0x7F || (u < 0x20 && c != '\t')) return false;
    }
    return true;
}

int SendMail(std::string_view server, std::string_view sender, std::string_view recipients,
             const std::string& message_file, std::uint16_t port, std::string* failure) {
    const auto fail = [&](std::string why) {
        if (failure != nullptr) *failure = std::move(why);
        return 0;
    };
    if (!IsSafeHeaderText(sender) || !AreSafeRecipients(recipients)) {
        return fail("the sender or a recipient holds a line break or an angle bracket");
    }
    const std::string name = LoggedText(server);
    if (server.empty()) return fail("no mail server is set ([Email] MailServer)");
    std::uint32_t address = 0;
    if (const int error = platform::net::ResolveServerAddress(server, &address); error != 0) {
        if (error == platform::net::kWsaHostNotFound) return fail("the mail server name " + name + " was not resolved");
        return fail("the mail server name " + name + " could not be resolved (error " + std::to_string(error) + ")");
    }
    SmtpSession session(name, std::string(sender), SplitRecipients(recipients), message_file);
    const int delivered = session.Run(address, port);
    if (delivered == 0) fail(session.failure().empty() ? "the mail server " + name + " did not take the message" : session.failure());
    return delivered;
}

}  // namespace engine
