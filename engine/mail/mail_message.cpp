#include "engine/mail/mail_message.h"

#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/core/engine_log.h"
#include "engine/core/temp_directory.h"
#include "engine/core/time_now.h"
#include "engine/mail/mail_settings.h"
#include "engine/mail/smtp_client.h"
#include "platform/fs/file_system.h"

namespace engine {
namespace {

constexpr char kWeekdays[7][4] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr char kMonths[12][4] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// Encoded lines stay within 76 characters, the soft break's "=" included.
constexpr std::size_t kMaxEncodedLine = 76;

// Counts the identifiers made while the engine runs; only the mailing thread makes them.
std::atomic<unsigned> g_message_count{0};

tm LocalNow() {
    tzset();
    const time_t now = static_cast<time_t>(GetTimeNow());
    tm local{};
    localtime_r(&now, &local);
    return local;
}

void LogOpenError(const std::string& name) { WriteLog("Error: open file " + name); }

// The report's lines as a text read gives them: split at line feeds, a CR before the line feed
// dropped, a last line without a line feed kept.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

}  // namespace

std::string FormatMailDate() {
    const tm local = LocalNow();
    char text[64];
    // A four-digit year: readers take a two-digit one for a year of the first century.
    std::snprintf(text, sizeof(text), "%s, %02d %s %04d %02d:%02d:%02d %s",
                  kWeekdays[local.tm_wday % 7], local.tm_mday, kMonths[local.tm_mon % 12],
                  local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec,
                  tzname[local.tm_isdst > 0 ? 1 : 0]);
    return text;
}

std::string MakeMessageId() {
    const tm local = LocalNow();
    char host[256] = {};
    if (::gethostname(host, sizeof(host) - 1) != 0 || host[0] == '\0') {
        std::snprintf(host, sizeof(host), "host");
    }
    const unsigned count = g_message_count.fetch_add(1);
    char text[400];
    std::snprintf(text, sizeof(text), "%02d%02d%02d%02d%02d%02d.%u@%s", local.tm_mon + 1,
                  local.tm_mday, local.tm_year, local.tm_hour, local.tm_min, local.tm_sec, count,
                  host);
    return text;
}

std::string EncodeQuotedPrintable(std::string_view line) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    std::size_t column = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        const bool last = i + 1 == line.size();
        const bool literal = (c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !last);
        const std::size_t width = literal ? 1 : 3;
        // Room is kept for the soft break's "=" unless this is the line's last character.
        if (column + width > kMaxEncodedLine - (last ? 0 : 1)) {
            out += "=\n";
            column = 0;
        }
        if (literal) {
            out += static_cast<char>(c);
        } else {
            out += '=';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
        column += width;
    }
    return out;
}

bool ComposeMailMessage(const std::string& message_file, std::string_view recipients,
                        std::string_view subject, std::string_view kind,
                        const std::string& report_file) {
    const std::string admin = GetAdminEmail();
    if (!IsSafeHeaderText(admin) || !IsSafeHeaderText(subject) || !IsSafeHeaderText(recipients) ||
        !AreSafeRecipients(recipients)) {
        return false;
    }

    std::string report;
    if (!report_file.empty() && !platform::fs::Succeeded(platform::fs::ReadWholeFile(report_file, &report))) {
        LogOpenError(report_file);
        return false;
    }

    std::ostringstream message;
    message << "Date: " << FormatMailDate() << '\n';
    message << "From: " << (admin.empty() ? std::string("Vantrel Service") : admin) << '\n';
    message << "Subject: " << (subject.empty() ? std::string_view("No subject") : subject) << '\n';
    message << "To: " << recipients << '\n';
    if (GetReturnReceipt() != 0 && !admin.empty()) message << "Return-receipt-to: " << admin << '\n';
    message << "Message-ID: <" << MakeMessageId() << ">\n";
    // Without MIME-Version readers ignore the encoding and show its "=20" and soft breaks.
    message << "MIME-Version: 1.0\n";
    message << "Content-Type: text/plain; charset=iso-8859-1\n";
    message << "Content-Transfer-Encoding: quoted-printable\n";
    message << '\n';
    message << EncodeQuotedPrintable(kind) << '\n';
    if (!report_file.empty()) {
        message << '\n';
        for (const std::string& line : SplitLines(report)) {
            message << EncodeQuotedPrintable(line) << '\n';
        }
    }

    std::ofstream out(message_file, std::ios::binary | std::ios::trunc);
    if (!out) {
        LogOpenError(message_file);
        return false;
    }
    out << message.str();
    out.close();
    return static_cast<bool>(out);
}

int MailReport(std::string_view recipients, std::string_view subject, std::string_view kind,
               const std::string& report_file) {
    if (recipients.empty()) return 0;
    std::string message_file;
    if (!platform::fs::Succeeded(platform::fs::CreateTempFile(EngineTempDirectory(), "msg", &message_file))) {
        LogOpenError(EngineTempDirectory() + "/msg");
        return 0;
    }
    int result = 0;
    if (ComposeMailMessage(message_file, recipients, subject, kind, report_file)) {
        std::string failure;
        result = SendMail(GetMailServer(), GetAdminEmail(), recipients, message_file, kSmtpPort, &failure);
        // The caller's next line says where the report went instead.
        if (result != 1) WriteLog("Mail to " + std::string(recipients) + " not sent: " + failure);
    }
    (void)platform::fs::DeleteFile(message_file);
    return result;
}

}  // namespace engine
