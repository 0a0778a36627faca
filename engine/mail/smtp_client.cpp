#include "engine/mail/smtp_client.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "common/mail/smtp_reply.h"
#include "engine/core/engine_state.h"
#include "platform/net/host_resolution.h"
#include "platform/net/tcp_socket.h"

namespace engine {
namespace {

using platform::net::TcpSocket;

// A receive waits in slices so that the stop event is seen within one of them.
constexpr std::uint32_t kReceiveSliceMs = 250;
constexpr std::size_t kReceiveSize = 1000;
constexpr std::size_t kMaxHeloName = 64;
constexpr int kWsaTimedOut = 10060;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string HeloName() {
    char name[256] = {};
    if (::gethostname(name, sizeof(name) - 1) != 0 || name[0] == '\0') return "hostname";
    std::string text(name);
    if (text.size() > kMaxHeloName) text.resize(kMaxHeloName);
    return text;
}

// The state of one delivery.
class SmtpSession {
public:
    SmtpSession(std::string sender, std::vector<std::string> recipients, std::string message_file)
        : sender_(std::move(sender)),
          recipients_(std::move(recipients)),
          message_file_(std::move(message_file)) {}

    int Run(std::uint32_t address, std::uint16_t port) {
        if (TcpSocket::Open(&socket_) != 0) return 0;
        if (socket_.Bind(platform::net::AnyAddress(), 0) != 0) return 0;
        if (socket_.Connect(address, port, kSmtpReplyWaitMs) != 0) return 0;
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

private:
    // The code of the next whole reply; 0 when the peer closed, an error or the time-out ended
    // the wait, or the stop event was set.
    int NextReply() {
        std::uint32_t waited = 0;
        std::uint8_t buffer[kReceiveSize];
        for (;;) {
            if (const int code = mail::ReplyCode(pending_); code != 0) {
                pending_.clear();
                return code;
            }
            // Every complete line held is a continued line: only the unfinished one is kept.
            if (const std::size_t end = pending_.rfind('\n'); end != std::string::npos) {
                pending_.erase(0, end + 1);
            }
            if (pending_.size() >= kReceiveSize) return 0;  // a line longer than any reply
            if (StopEvent().IsSet() || waited >= kSmtpReplyWaitMs) return 0;
            std::size_t received = 0;
            const int error = socket_.Receive(buffer, kReceiveSliceMs, &received);
            if (error == kWsaTimedOut) {
                waited += kReceiveSliceMs;
                continue;
            }
            if (error != 0 || received == 0) return 0;
            pending_.append(reinterpret_cast<const char*>(buffer), received);
        }
    }

    bool SendText(const std::string& text) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
        return socket_.Send({bytes, text.size()}) == 0;
    }

    bool SendNextRecipient() {
        const bool ok = SendText("RCPT TO:<" + recipients_[next_recipient_] + ">\r\n");
        ++next_recipient_;
        state_ = next_recipient_ < recipients_.size() ? kAwaitRecipient : kAwaitLastRecipient;
        return ok;
    }

    // The message file's lines with bit 7 cleared, a leading dot doubled and CR LF, then the end
    // mark. Lines of any length are carried.
    bool SendMessage() {
        std::ifstream in(message_file_, std::ios::binary);
        if (!in) return false;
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
            ok = SendText("HELO " + helo_ + "\r\n");
            return Check(ok);
        case kAwaitHelo:
            if (code != 250) break;
            ok = SendText("MAIL FROM:<" + sender_ + ">\r\n");
            state_ = recipients_.empty() ? kSmtpFinished : kAwaitRecipient;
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
            return Check(SendText("DATA\r\n"));
        case kAwaitData:
            if (code != 354) break;
            state_ = kAwaitMessageEnd;
            return Check(SendMessage());
        case kAwaitMessageEnd:
            if (code != 250) break;
            delivered_ = true;
            state_ = kAwaitQuit;
            return Check(SendText("QUIT\r\n"));
        default:
            break;
        }
        state_ = kSmtpFinished;
    }

    void Check(bool sent) {
        if (!sent) state_ = kSmtpFinished;
    }

    TcpSocket socket_;
    int state_ = kAwaitGreeting;
    std::string sender_;
    std::vector<std::string> recipients_;
    std::string message_file_;
    std::string helo_;
    std::string pending_;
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
             const std::string& message_file, std::uint16_t port) {
    if (!IsSafeHeaderText(sender) || !AreSafeRecipients(recipients)) return 0;
    std::uint32_t address = 0;
    if (platform::net::ResolveServerAddress(server, &address) != 0) return 0;
    SmtpSession session(std::string(sender), SplitRecipients(recipients), message_file);
    return session.Run(address, port);
}

}  // namespace engine
