#pragma once
// The [Email] keys of vtldata.ini that the mailer reads each time it sends: the SMTP server, the
// administrator's address (sender and receipt address) and whether a return receipt is asked for.

#include <string>

namespace engine {

// `MailServer`: a dotted IPv4 address or a host name, at most 255 characters; empty by default.
std::string GetMailServer();
// `AdminEmail`; empty by default.
std::string GetAdminEmail();
// `ReturnReceipt`: non-zero asks for the Return-receipt-to: header; 0 by default.
int GetReturnReceipt();

}  // namespace engine
