#pragma once
// The e-mail report (BreakBy 11): who mailed whom, from the mail rows of the access log. The URL
// of a mail row is the "FROM:" address followed by the "TO:" address of each recipient. BaseCode
// picks the view: 2 one row per local mail user with the mails sent and received, 3 the same
// per remote mail user, 4 one row per mail and recipient. The reply is "Count:%X\n", one frame
// per row, and a lone "\n" frame before the closing empty frame; a text report writes lines of
// the same rows instead.
//
// The run holds the report lock from start to end: the address book, the local mail domains and
// the sort column are shared by every run.

namespace engine {

struct ReportQueryContext;

// BreakBy 11. Sets the context's completion flag to its outcome.
void RunMailReport(ReportQueryContext& context);

}  // namespace engine
