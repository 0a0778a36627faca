#include "engine/mail/mail_message.h"

#include <fstream>
#include <sstream>

#include "common/mail/mail_text.h"
#include "engine/core/engine_log.h"
#include "engine/core/temp_directory.h"
#include "engine/core/time_now.h"
#include "engine/mail/mail_settings.h"
#include "engine/mail/smtp_client.h"
#include "platform/fs/file_system.h"

namespace engine {
namespace {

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
    const std::time_t now = static_cast<std::time_t>(GetTimeNow());
    message << "Date: " << mail::FormatMailDate(now) << '\n';
    message << "From: " << (admin.empty() ? std::string("Vantrel Service") : admin) << '\n';
    message << "Subject: " << (subject.empty() ? std::string_view("No subject") : subject) << '\n';
    message << "To: " << recipients << '\n';
    if (GetReturnReceipt() != 0 && !admin.empty()) message << "Return-receipt-to: " << admin << '\n';
    message << "Message-ID: <" << mail::MakeMessageId(now) << ">\n";
    // Without MIME-Version readers ignore the encoding and show its "=20" and soft breaks.
    message << "MIME-Version: 1.0\n";
    message << "Content-Type: text/plain; charset=iso-8859-1\n";
    message << "Content-Transfer-Encoding: quoted-printable\n";
    message << '\n';
    message << mail::EncodeQuotedPrintable(kind) << '\n';
    if (!report_file.empty()) {
        message << '\n';
        for (const std::string& line : SplitLines(report)) {
            message << mail::EncodeQuotedPrintable(line) << '\n';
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
